// The gui front end (Qt 6 Widgets), a module of its own: dialogs as modal
// Qt dialogs, message boxes as QMessageBoxes owned by the dialog under them.
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QThreadPool>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <vector>

#include <standin/signals.h>

#include "../frontend.h"
#include "DialogWindow.h"
#include "QtText.h"

namespace standin::gui {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : value;
}

// A connection to the X server DISPLAY names, made the way Qt's own platform
// makes it (libxcb, with the user's authority), so that a server that is
// not there is told here rather than ending the process. It is held until
// Qt has connected: Xvfb starts afresh when its last client leaves, and
// refuses connections meanwhile.
class XConnection {
 public:
  bool Open(std::string& reason) {
    library_ = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
      reason = "cannot load libxcb.so.1 to reach the X server";
      return false;
    }
    auto connect = reinterpret_cast<void* (*)(const char*, int*)>(dlsym(library_, "xcb_connect"));
    auto hasError = reinterpret_cast<int (*)(void*)>(dlsym(library_, "xcb_connection_has_error"));
    disconnect_ = reinterpret_cast<void (*)(void*)>(dlsym(library_, "xcb_disconnect"));
    if (connect != nullptr && hasError != nullptr && disconnect_ != nullptr) {
      connection_ = connect(nullptr, nullptr);
      if (hasError(connection_) == 0) return true;
    }
    reason = "cannot open the X display " + Variable("DISPLAY");
    return false;
  }

  ~XConnection() {
    if (connection_ != nullptr) disconnect_(connection_);
    if (library_ != nullptr) dlclose(library_);
  }

 private:
  void* library_ = nullptr;
  void* connection_ = nullptr;
  void (*disconnect_)(void*) = nullptr;
};

bool WaylandAnswers() {
  std::string name = Variable("WAYLAND_DISPLAY");
  if (name.empty()) return false;
  if (name[0] != '/') name = Variable("XDG_RUNTIME_DIR") + "/" + name;
  QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
  if (QDir(plugins).entryList({QStringLiteral("libqwayland*")}).isEmpty())
    return false;  // Qt's Wayland support is not installed
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (name.size() >= sizeof address.sun_path) return false;
  name.copy(address.sun_path, name.size());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bool answers = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return answers;
}

// Picks the platform Qt is to open, or says why there is none: Qt itself
// would end the process on a display it cannot open. A platform named in
// QT_QPA_PLATFORM is taken as it is.
bool ChoosePlatform(std::string& reason, XConnection& x) {
  if (!Variable("QT_QPA_PLATFORM").empty()) return true;
  if (WaylandAnswers()) {
    qputenv("QT_QPA_PLATFORM", "wayland");
    return true;
  }
  if (Variable("DISPLAY").empty()) {
    reason = Variable("WAYLAND_DISPLAY").empty()
                 ? "no display: neither WAYLAND_DISPLAY nor DISPLAY is set"
                 : "cannot open the Wayland display " + Variable("WAYLAND_DISPLAY") + ", and DISPLAY is not set";
    return false;
  }
  if (!x.Open(reason)) return false;
  qputenv("QT_QPA_PLATFORM", "xcb");
  return true;
}

class GuiFrontEnd : public FrontEnd {
 public:
  GuiFrontEnd() : application_(arguments_.count, arguments_.values) {
    QObject::connect(&signalWatch_, &QTimer::timeout, [this] { EndOnSignal(); });
    signalWatch_.start(100);
  }

  void RunModal(HWND dialog) override {
    if (!windows_.empty()) windows_.back()->Sync();  // the dialog under this one, as its code left it
    DialogWindow window(dialog, windows_.empty() ? nullptr : windows_.back());
    windows_.push_back(&window);
    window.Sync();
    // A signal that ends the program closes a message box over the dialog,
    // then the dialog, as its close box would: Qt's loop does not return
    // for a signal.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &window, [&window, dialog] {
      if (EndingSignal() == 0) return;
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QDialog*>(modal); box != nullptr && box != &window) {
        box->reject();
        return;
      }
      CloseDialog(dialog);
      window.Sync();
    });
    watch.start(100);
    window.exec();
    // Qt's loop ended without the dialog (the session or the application is
    // quitting): it goes as its close box would take it.
    if (!dialog->ended) CloseDialog(dialog);
    windows_.pop_back();
    Settle();
  }

  // MFC gives a message box of OK alone the exclamation mark.
  int ShowMessage(LPCTSTR text, UINT) override {
    DialogWindow* owner = windows_.empty() ? nullptr : windows_.back();
    if (owner != nullptr) owner->Sync();
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), ToQString(text), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // As Windows gives the owner back the activation when an owned window
    // goes, whatever the window manager (or none) does.
    if (owner != nullptr) owner->activateWindow();
    if (owner == nullptr) Settle();
    return IDOK;
  }

 private:
  // A signal that asks the program to end closes the message box and then
  // the dialog, as its close box would.
  void EndOnSignal() {
    if (EndingSignal() == 0 || windows_.empty()) return;
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
      box->done(QMessageBox::Ok);
    else
      windows_.back()->CloseAsItsBoxWould();
  }

  // With no window left, the threads Qt pooled for its work (loading fonts
  // among it) are ended, so that none is still running, or exiting, when the
  // process ends: the leak checker of a sanitizer build stops every thread.
  static void Settle() {
    if (QThreadPool::globalInstance() != nullptr) QThreadPool::globalInstance()->waitForDone();
  }

  struct Arguments {
    int count = 1;
    char name[15] = "searchreg-host";
    char* values[2] = {name, nullptr};
  };

  Arguments arguments_;  // QApplication keeps them for its life
  QApplication application_;
  std::vector<DialogWindow*> windows_;  // the dialogs shown, innermost last
  QTimer signalWatch_;
};

}  // namespace
}  // namespace standin::gui

extern "C" __attribute__((visibility("default"))) standin::FrontEnd* StandinMakeGuiFrontEnd(std::string& reason) {
  standin::gui::XConnection x;
  if (!standin::gui::ChoosePlatform(reason, x)) return nullptr;
  return new standin::gui::GuiFrontEnd;
}

// The gui front end (Qt 6 Widgets), a module of its own: dialogs as modal
// Qt dialogs, message boxes as QMessageBoxes owned by the dialog under them.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPluginLoader>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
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
    if (connection_ != nullptr) return connected_;  // xcb named twice in QT_QPA_PLATFORM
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
      connected_ = hasError(connection_) == 0;
      if (connected_) return true;
    }
    reason = Variable("DISPLAY").empty() ? "no X display: DISPLAY is not set"
                                         : "cannot open the X display " + Variable("DISPLAY");
    return false;
  }

  ~XConnection() {
    if (connection_ != nullptr) disconnect_(connection_);
    if (library_ != nullptr) dlclose(library_);
  }

 private:
  void* library_ = nullptr;
  void* connection_ = nullptr;
  bool connected_ = false;
  void (*disconnect_)(void*) = nullptr;
};

// Whether a compositor listens on the Wayland display socket `name`.
bool WaylandAnswers(std::string name) {
  if (name[0] != '/') {
    if (Variable("XDG_RUNTIME_DIR").empty()) return false;
    name = Variable("XDG_RUNTIME_DIR") + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (name.size() >= sizeof address.sun_path) return false;
  name.copy(address.sun_path, name.size());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bool answers = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return answers;
}

bool WaylandSessionAnswers() {
  if (Variable("WAYLAND_DISPLAY").empty()) return false;
  QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
  if (QDir(plugins).entryList({QStringLiteral("libqwayland*")}).isEmpty())
    return false;  // Qt's Wayland support is not installed
  return WaylandAnswers(Variable("WAYLAND_DISPLAY"));
}

// The names of the platforms Qt has plug-ins for, read from the plug-ins'
// metadata (not loaded) in the folders Qt takes them from.
QStringList InstalledPlatforms() {
  QStringList folders = QCoreApplication::libraryPaths();
  for (QString& folder : folders) folder += QStringLiteral("/platforms");
  if (QString direct = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !direct.isEmpty()) folders.prepend(direct);
  QStringList names;
  for (const QString& folder : folders)
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
      QJsonObject data = QPluginLoader(file.absoluteFilePath()).metaData();
      if (data.value(QStringLiteral("IID")).toString() !=
          QStringLiteral("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3"))
        continue;
      const QJsonArray keys = data.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
      for (const auto& key : keys)
        if (QString name = key.toString().toLower(); !names.contains(name)) names << name;
    }
  names.sort();
  return names;
}

// What Qt said, a line for each of its messages, without its advice to
// reinstall.
std::string WhatQtSaid(const std::string& output) {
  std::string said;
  std::istringstream lines(output.substr(0, output.find("This application failed to start")));
  for (std::string line; std::getline(lines, line);)
    if (line.find_first_not_of(" \t\r") != std::string::npos) said += (said.empty() ? "" : "; ") + line;
  return said;
}

bool warnedOfTheWindow = false;
QtMessageHandler passOn = nullptr;

void NoteWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) warnedOfTheWindow = true;
  passOn(type, context, message);
}

// Whether a widget window shows and is painted without Qt warning of it: a
// platform that cannot (one for Vulkan surfaces alone) only says so, and
// would leave the dialog where nobody sees it.
bool ShowsAWidget() {
  passOn = qInstallMessageHandler(NoteWarning);
  QWidget widget;
  widget.show();
  QCoreApplication::processEvents();
  return !warnedOfTheWindow && widget.windowHandle() != nullptr && widget.windowHandle()->handle() != nullptr;
}

// A platform other than Qt's own plain ones may start and still fail: a
// device that is not there, a plug-in that does not load, no screen to put
// a window on. Qt then ends the process, so a child process tries it
// first, up to a window of the kind the dialog's widgets are.
[[noreturn]] void TryInThisChild(const QByteArray& entry, int output) {
  dup2(output, STDERR_FILENO);
  rlimit noCore{};
  setrlimit(RLIMIT_CORE, &noCore);  // Qt aborts when the platform fails
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, SIG_DFL);
  qputenv("QT_QPA_PLATFORM", entry);
  int count = 1;
  char program[] = "searchreg-host";
  char* values[] = {program, nullptr};
  auto trial = std::make_unique<QApplication>(count, values);
  QCoreApplication::processEvents();  // the platform's own start-up, which may warn in passing (vnc does)
  bool shows = QGuiApplication::primaryScreen() != nullptr && ShowsAWidget();
  // Qt's clean-up gives a console back the keyboard mode a framebuffer
  // platform changed, before the real start saves it as the original.
  trial.reset();
  _exit(shows ? 0 : 1);
}

bool StartsInAChild(const QByteArray& entry, const QString& name, std::string& reason) {
  int output[2];
  pid_t child = -1;
  if (pipe2(output, O_CLOEXEC) == 0) {
    std::fflush(nullptr);
    child = fork();
    if (child == 0) TryInThisChild(entry, output[1]);
    close(output[1]);
  }
  if (child < 0) {
    reason = "cannot try the Qt platform " + name.toStdString() + ": " + std::strerror(errno);
    return false;
  }
  QFile pipe;
  pipe.open(output[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
  std::string said = pipe.readAll().toStdString();
  pipe.close();
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  said = WhatQtSaid(said);
  reason = "the Qt platform " + name.toStdString() + " cannot show a window here" + (said.empty() ? "" : ": " + said);
  return false;
}

// Whether Qt can show a window on the platform an entry of QT_QPA_PLATFORM
// names ("name" or "name:arguments"), or why not.
bool Starts(const QByteArray& entry, const QStringList& installed, XConnection& x, std::string& reason) {
  QString name = QString::fromLocal8Bit(entry).split(u':', Qt::SkipEmptyParts).value(0).toLower();
  if (!installed.contains(name)) {
    reason = "Qt has no platform " + name.toStdString() +
             (installed.isEmpty() ? " (none is installed)" : " (it has " + installed.join(u", ").toStdString() + ")");
    return false;
  }
  if (name == u"xcb") return x.Open(reason);
  if (name.startsWith(u"wayland")) {
    std::string display = Variable("WAYLAND_DISPLAY").empty() ? "wayland-0" : Variable("WAYLAND_DISPLAY");
    if (WaylandAnswers(display)) return true;
    reason = "cannot open the Wayland display " + display;
    return false;
  }
  if (name == u"offscreen" || name == u"minimal") return true;  // they need nothing of the machine
  return StartsInAChild(entry, name, reason);
}

// QT_QPA_PLATFORM names the platforms Qt is to try in turn. The first that
// can show a window here is left to Qt alone: one that fails may end the
// process instead of letting Qt try the next.
bool TakeNamedPlatform(const QByteArray& platforms, std::string& reason, XConnection& x) {
  QStringList installed = InstalledPlatforms();
  std::string causes;
  for (const QByteArray& entry : platforms.split(';')) {
    if (entry.split(':').join().isEmpty()) continue;  // Qt passes over an empty name
    std::string cause;
    if (Starts(entry, installed, x, cause)) {
      qputenv("QT_QPA_PLATFORM", entry);
      return true;
    }
    causes += (causes.empty() ? "" : "; ") + cause;
  }
  reason = "QT_QPA_PLATFORM=" + platforms.toStdString() + (causes.empty() ? " names no platform" : ": " + causes);
  return false;
}

// Picks the platform Qt is to open, or says why there is none: Qt itself
// would end the process on a display it cannot open.
bool ChoosePlatform(std::string& reason, XConnection& x) {
  if (QByteArray named = qgetenv("QT_QPA_PLATFORM"); !named.isEmpty()) return TakeNamedPlatform(named, reason, x);
  if (WaylandSessionAnswers()) {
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
    // Qt's framebuffer platforms (linuxfb, eglfs) take SIGINT and SIGTERM
    // for themselves on a terminal; the dialog is to hear of them.
    CatchEndingSignals();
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

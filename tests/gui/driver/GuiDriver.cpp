// Drives the dialogs of a real searchreg-host run as a person would, with
// QTest: Qt loads it as a generic plug-in (QT_QPA_GENERIC_PLUGINS=
// searchregdriver:ACTIONS) into the program under test. ACTIONS holds the
// script language's lines (select, type, click, key, dump), and
//   ime TEXT         commit TEXT through the input method into the edit box
//   close            the window's close box
//   layout           each control's place and the room its text needs
//   screenshot FILE  the window as the screen shows it, as a PNG
//   signal NAME      SIGINT or SIGTERM to the program, then a second's wait
// What a script run prints, this prints from the widgets: dumps, message
// boxes (each closed with OK) and the end of each dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGenericPlugin>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <csignal>
#include <cstdio>

namespace {

void Print(const QString& line) {
  std::fputs((line + u'\n').toUtf8().constData(), stdout);
  std::fflush(stdout);
}

// As the script front end prints text: one line per item whatever it holds.
QString Escape(const QString& text) {
  QString out;
  for (QChar c : text) {
    char16_t u = c.unicode();
    if (u == u'\\')
      out += QStringLiteral("\\\\");
    else if (u == u'\t')
      out += QStringLiteral("\\t");
    else if (u == u'\n')
      out += QStringLiteral("\\n");
    else if (u == u'\r')
      out += QStringLiteral("\\r");
    else if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
      out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    else
      out += c;
  }
  return out;
}

QString Unescape(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\\' && i + 1 < text.size() && QStringLiteral("\\tn").contains(text[i + 1])) {
      QChar next = text[++i];
      out += next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u'\n') : QChar(u'\\');
    } else {
      out += text[i];
    }
  }
  return out;
}

// The dialog's controls, in the template's order, by the id each is named.
QList<QWidget*> Controls(QDialog* dialog) {
  QList<QWidget*> controls;
  for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    bool numbered = false;
    child->objectName().toInt(&numbered);
    if (numbered) controls.append(child);
  }
  return controls;
}

template <class Widget>
Widget* First(QDialog* dialog) {
  for (QWidget* control : Controls(dialog))
    if (auto* widget = qobject_cast<Widget*>(control)) return widget;
  return nullptr;
}

// What Qt shows of a button's text: "&&" is an "&", a lone "&" marks the
// next letter as the mnemonic and is not shown.
QString WithoutMnemonics(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && ++i >= text.size()) break;
    shown += text[i];
  }
  return shown;
}

QString ShownText(QWidget* control) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return WithoutMnemonics(button->text());
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* line = qobject_cast<QLineEdit*>(control)) return line->text();
  return {};  // a list's window text shows nowhere
}

struct Room {
  QRect room;
  QSize need;
};

// Where a control's text goes and what it takes, as the style lays it out.
QList<Room> TextRooms(QWidget* control) {
  QFontMetrics metrics(control->font());
  auto one = [&metrics](const QRect& room, const QString& text) {
    return Room{room, text.isEmpty() ? QSize() : metrics.size(Qt::TextSingleLine, text)};
  };
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    QStyle::SubElement contents = qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                  : button->isCheckable()             ? QStyle::SE_CheckBoxContents
                                                                      : QStyle::SE_PushButtonContents;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return {one(button->style()->subElementRect(contents, &option, button), ShownText(button))};
  }
  if (auto* label = qobject_cast<QLabel*>(control)) {
    QRect room = label->contentsRect();
    QRect need = metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, label->text());
    return {Room{room, label->text().isEmpty() ? QSize() : need.size()}};
  }
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    QStyleOptionFrame option;
    option.initFrom(line);
    option.lineWidth = line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line);
    QRect room = line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line);
    return {Room{room, QSize(0, metrics.height())}};
  }
  QList<Room> rooms;
  if (auto* view = qobject_cast<QTreeView*>(control)) {
    QHeaderView* header = view->header();
    int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
      QString heading = view->model()->headerData(section, Qt::Horizontal).toString();
      QSize need = metrics.size(Qt::TextSingleLine, heading) + QSize(2 * margin, 0);
      rooms.append({QRect(header->sectionPosition(section), 0, header->sectionSize(section), header->height()), need});
    }
  }
  return rooms;
}

class Driver : public QObject {
 public:
  explicit Driver(const QString& file) {
    QFile actions(file);
    if (actions.open(QIODevice::ReadOnly))
      for (const QByteArray& line : actions.readAll().split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith('#')) actions_.append(QString::fromUtf8(line));
    connect(&timer_, &QTimer::timeout, this, &Driver::Step);
    timer_.start(5);
  }

 private:
  void Step() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (!box->isVisible() || answered_ == box) return;
      answered_ = box;
      Print(QStringLiteral("message\t") + Escape(box->text()));
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      return;
    }
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr || !dialog->isActiveWindow() || busy_) return;  // a person waits for the window
    if (!seen_.contains(dialog)) {
      seen_.append(dialog);
      connect(dialog, &QDialog::finished, this, [](int result) { Print(QStringLiteral("end\t%1").arg(result)); });
    }
    if (next_ >= actions_.size()) {
      dialog->close();  // the script ran out: the close box
      return;
    }
    // Done from a timer of its own: Qt does not fire this one again while
    // its slot runs, as it must for a message box the action opens.
    busy_ = true;
    QTimer::singleShot(0, this, [this, dialog = QPointer<QDialog>(dialog), line = actions_[next_++]] {
      if (dialog != nullptr) Perform(dialog, line);
      busy_ = false;
    });
  }

  void Perform(QDialog* dialog, const QString& line) {
    qsizetype space = line.indexOf(u' ');
    QString action = space < 0 ? line : line.left(space);
    QString argument = space < 0 ? QString() : line.mid(space + 1);
    if (action == u"select")
      Select(dialog, argument.trimmed().toInt());
    else if (action == u"type")
      Type(dialog, Unescape(argument));
    else if (action == u"ime")
      Compose(dialog, Unescape(argument));
    else if (action == u"click")
      Click(dialog->findChild<QWidget*>(argument.trimmed(), Qt::FindDirectChildrenOnly));
    else if (action == u"key")
      PressKey(dialog, argument);
    else if (action == u"close")
      dialog->close();
    else if (action == u"dump")
      Dump(dialog);
    else if (action == u"layout")
      Layout(dialog);
    else if (action == u"screenshot")
      Screenshot(dialog, argument);
    else if (action == u"signal")
      Signal(argument);
    else
      qFatal("driver: unknown action %s", qPrintable(line));
  }

  static void Click(QWidget* control) {
    if (control == nullptr || !control->isVisible()) return;  // a person cannot click what is not there
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
  }

  static void Select(QDialog* dialog, int row) {
    QTreeView* view = First<QTreeView>(dialog);
    QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }

  // Into the edit box, all of its text selected, then typed over.
  static QLineEdit* FocusEdit(QDialog* dialog) {
    QLineEdit* line = First<QLineEdit>(dialog);
    if (!line->isEnabled() || !line->isVisible()) return nullptr;
    Click(line);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    return line;
  }

  static void Type(QDialog* dialog, const QString& text) {
    QLineEdit* line = FocusEdit(dialog);
    if (line == nullptr) return;
    if (text.isEmpty()) QTest::keyClick(line, Qt::Key_Delete);
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (!line->isVisible()) return;  // the dialog ended under the typing
      QString character = text.mid(i, text[i].isHighSurrogate() ? 2 : 1);
      i += character.size() - 1;
      // Keys that type what no Latin-1 key gives, as a keyboard layout does.
      bool ascii = character.size() == 1 && character[0].unicode() < 0x80;
      auto key = ascii ? static_cast<Qt::Key>(character[0].toUpper().unicode()) : Qt::Key_unknown;
      QTest::sendKeyEvent(QTest::Click, line, key, character, Qt::NoModifier);
    }
  }

  // As an input method gives it: the reading as preedit text, then the
  // converted text committed at once.
  static void Compose(QDialog* dialog, const QString& text) {
    QLineEdit* line = FocusEdit(dialog);
    if (line == nullptr) return;
    QInputMethodEvent preedit(text, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(text.size()), 1)});
    QApplication::sendEvent(line, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(line, &commit);
  }

  static void PressKey(QDialog* dialog, const QString& name) {
    static const QList<QPair<QString, QPair<Qt::Key, Qt::KeyboardModifiers>>> keys = {
        {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier}},
        {QStringLiteral("Shift-Tab"), {Qt::Key_Backtab, Qt::ShiftModifier}},
        {QStringLiteral("Up"), {Qt::Key_Up, Qt::NoModifier}},
        {QStringLiteral("Down"), {Qt::Key_Down, Qt::NoModifier}},
        {QStringLiteral("Left"), {Qt::Key_Left, Qt::NoModifier}},
        {QStringLiteral("Right"), {Qt::Key_Right, Qt::NoModifier}},
        {QStringLiteral("Home"), {Qt::Key_Home, Qt::NoModifier}},
        {QStringLiteral("End"), {Qt::Key_End, Qt::NoModifier}},
        {QStringLiteral("PageUp"), {Qt::Key_PageUp, Qt::NoModifier}},
        {QStringLiteral("PageDown"), {Qt::Key_PageDown, Qt::NoModifier}},
        {QStringLiteral("Space"), {Qt::Key_Space, Qt::NoModifier}},
        {QStringLiteral("Enter"), {Qt::Key_Return, Qt::NoModifier}},
        {QStringLiteral("Escape"), {Qt::Key_Escape, Qt::NoModifier}},
        {QStringLiteral("Backspace"), {Qt::Key_Backspace, Qt::NoModifier}},
        {QStringLiteral("Delete"), {Qt::Key_Delete, Qt::NoModifier}},
    };
    for (const auto& [keyName, key] : keys)
      if (keyName == name) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : dialog, key.first, key.second);
        return;
      }
    qFatal("driver: unknown key %s", qPrintable(name));
  }

  static void Dump(QDialog* dialog) {
    Print(QStringLiteral("dialog\t") + Escape(dialog->windowTitle()));
    for (QWidget* control : Controls(dialog)) {
      if (auto* view = qobject_cast<QTreeView*>(control)) {
        QAbstractItemModel* rows = view->model();
        for (int row = 0; row < rows->rowCount(); ++row)
          Print(QStringLiteral("row\t%1\t%2\t%3%4")
                    .arg(row)
                    .arg(Escape(rows->index(row, 0).data().toString()), Escape(rows->index(row, 1).data().toString()),
                         view->selectionModel()->isRowSelected(row, {}) ? QStringLiteral("\tselected") : QString()));
      }
      QStringList flags;
      if (control->isHidden()) flags << QStringLiteral("hidden");
      if (!control->isEnabled()) flags << QStringLiteral("disabled");
      if (auto* button = qobject_cast<QAbstractButton*>(control); button != nullptr && button->isChecked())
        flags << QStringLiteral("checked");
      if (control->hasFocus()) flags << QStringLiteral("focused");
      Print(QStringLiteral("control\t%1\t%2\t%3")
                .arg(control->objectName(), Escape(ShownText(control)), flags.join(u',')));
    }
  }

  static void Layout(QDialog* dialog) {
    Print(QStringLiteral("window\t%1\t%2").arg(dialog->width()).arg(dialog->height()));
    for (QWidget* control : Controls(dialog)) {
      QRect place = control->geometry();
      Print(QStringLiteral("place\t%1\t%2\t%3\t%4\t%5\t%6\t%7")
                .arg(control->objectName())
                .arg(place.x())
                .arg(place.y())
                .arg(place.width())
                .arg(place.height())
                .arg(control->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"),
                     Escape(control->accessibleName())));
      for (const Room& room : TextRooms(control))
        Print(QStringLiteral("text\t%1\t%2\t%3\t%4\t%5")
                  .arg(control->objectName())
                  .arg(room.room.width())
                  .arg(room.room.height())
                  .arg(room.need.width())
                  .arg(room.need.height()));
    }
  }

  // As a Ctrl-C in the terminal or a kill sends it, then a while for the
  // program to answer it before the next action.
  static void Signal(const QString& name) {
    std::raise(name == u"SIGINT" ? SIGINT : SIGTERM);
    QTest::qWait(1000);
  }

  static void Screenshot(QDialog* dialog, const QString& file) {
    if (!QTest::qWaitForWindowExposed(dialog)) qFatal("driver: the window is not shown");
    QTest::qWait(200);  // the X server has drawn what the window painted
    QPoint origin = dialog->mapToGlobal(QPoint(0, 0));
    QPixmap shot = dialog->screen()->grabWindow(0, origin.x(), origin.y(), dialog->width(), dialog->height());
    if (!shot.save(file, "PNG")) qFatal("driver: cannot write %s", qPrintable(file));
  }

  QStringList actions_;
  qsizetype next_ = 0;
  bool busy_ = false;
  QPointer<QMessageBox> answered_;
  QList<QPointer<QDialog>> seen_;
  QTimer timer_;
};

class DriverPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")
 public:
  QObject* create(const QString&, const QString& file) override { return new Driver(file); }
};

}  // namespace

#include "GuiDriver.moc"

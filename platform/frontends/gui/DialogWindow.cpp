#include "DialogWindow.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "ListModel.h"
#include "QtText.h"

namespace standin::gui {
namespace {

// Text from data shows as it is: Qt's buttons would take an & as a mnemonic.
QString ButtonText(const CString& text) { return ToQString(text).replace(u'&', QStringLiteral("&&")); }

bool IsDefaultButton(HWND button) { return (button->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

Qt::Alignment StaticAlignment(DWORD style) {
  if ((style & SS_RIGHT) == SS_RIGHT) return Qt::AlignRight | Qt::AlignTop;
  if ((style & SS_CENTER) == SS_CENTER) return Qt::AlignHCenter | Qt::AlignTop;
  return Qt::AlignLeft | Qt::AlignTop;
}

// Where the selection starts, in UTF-16 units: the caret when nothing is
// selected, else the end the caret is not at.
int SelectionAnchor(const QLineEdit* line) {
  if (!line->hasSelectedText()) return line->cursorPosition();
  return line->cursorPosition() == line->selectionStart() ? line->selectionEnd() : line->selectionStart();
}

// A click anywhere in the button's window presses it, as on Windows; Qt's
// own takes only the circle and the caption.
class RadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

Key ArrowKey(int key) {
  switch (key) {
    case Qt::Key_Up: return Key::up;
    case Qt::Key_Down: return Key::down;
    case Qt::Key_Left: return Key::left;
    default: return Key::right;
  }
}

// A list's column widths are pixels at 96 dpi, grown with the screen's.
void SetColumnWidths(QTreeView* view, HWND list) {
  for (size_t column = 0; column < list->columns.size(); ++column)
    view->setColumnWidth(static_cast<int>(column), list->columns[column].width * view->logicalDpiX() / 96);
}

}  // namespace

DialogWindow::DialogWindow(HWND dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
  setFont(DialogFont(dialog->fontName, dialog->pointSize));
  units_ = BaseUnitsOf(font());
  setWindowTitle(ToQString(dialog->text));
  setFixedSize(ToPixels(units_, 0, 0, dialog->cx, dialog->cy).size());
  for (const auto& child : dialog->children) {
    Control control{child.get(), nullptr};
    control.widget = child->kind == Kind::listView ? CreateList(child.get(), control.rows) : Create(child.get());
    control.widget->setObjectName(QString::number(child->id));
    control.widget->setGeometry(ToPixels(units_, child->x, child->y, child->cx, child->cy));
    controls_.push_back(control);
  }
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

QWidget* DialogWindow::Create(HWND control) {
  auto click = [this, control] { Deliver([control] { ClickControl(control); }); };
  switch (control->kind) {
    case Kind::pushButton: {
      auto* button = new QPushButton(this);
      button->setAutoDefault(true);  // the focused push button takes Enter, as on Windows
      button->setDefault(IsDefaultButton(control));
      connect(button, &QPushButton::clicked, this, click);
      return button;
    }
    case Kind::radioButton: {
      auto* radio = new RadioButton(this);
      radio->setAutoExclusive(false);  // the model checks and unchecks the group
      radio->installEventFilter(this);
      connect(radio, &QRadioButton::clicked, this, click);
      return radio;
    }
    case Kind::edit: return CreateEdit(control);
    case Kind::staticText: {
      auto* label = new QLabel(this);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment(StaticAlignment(control->style));
      return label;
    }
    default: return new QWidget(this);  // a class this platform does not have: it shows nothing
  }
}

QWidget* DialogWindow::CreateList(HWND list, ListModel*& rows) {
  auto* view = new QTreeView(this);
  rows = new ListModel(list, view);
  view->setModel(rows);
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setUniformRowHeights(true);  // row heights are not measured one by one
  view->setAllColumnsShowFocus(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode((list->style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->header()->setStretchLastSection(false);
  view->header()->setSectionsClickable((list->style & LVS_NOSORTHEADER) == 0);
  SetColumnWidths(view, list);
  connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this, list, view](const QItemSelection& selected, const QItemSelection&) {
            int row = selected.isEmpty() ? -1 : selected.indexes().first().row();
            if (row < 0 && view->selectionModel()->hasSelection()) return;
            Deliver([list, row] { ClickRow(list, row); });
          });
  return view;
}

QWidget* DialogWindow::CreateEdit(HWND edit) {
  auto* line = new QLineEdit(this);
  // Qt's default limit of 32767 would cut a longer text of the model's,
  // and the next key would send the cut text back: the model decides.
  line->setMaxLength(std::numeric_limits<int>::max());
  connect(line, &QLineEdit::textEdited, this, [this, edit, line](const QString& text) {
    Deliver([edit, line, text] {
      EditedText(edit, ToCString(text), CharactersBefore(text, SelectionAnchor(line)),
                 CharactersBefore(text, line->cursorPosition()));
    });
  });
  // Moving the caret or the selection sends nothing; the model keeps it.
  auto moved = [this, edit, line] {
    if (syncing_) return;
    QString text = line->text();
    SetEditSelection(edit, CharactersBefore(text, SelectionAnchor(line)),
                     CharactersBefore(text, line->cursorPosition()));
  };
  connect(line, &QLineEdit::cursorPositionChanged, this, moved);
  connect(line, &QLineEdit::selectionChanged, this, moved);
  return line;
}

template <class Action>
void DialogWindow::Deliver(Action action) {
  if (syncing_ || dialog_->ended) return;
  action();
  Sync();
}

void DialogWindow::FocusChanged(QWidget* now) {
  for (const Control& control : controls_)
    if (control.widget == now && dialog_->focus != control.window)
      Deliver([window = control.window] { SetFocusTo(window); });
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    Deliver([this] { PressKey(dialog_, Key::enter); });
    return;
  }
  QDialog::keyPressEvent(event);  // Escape among them: reject()
}

// Tab and Shift-Tab follow the model's tab order. While the widgets are
// brought to the model, Qt moves the focus off a control hidden or disabled
// under it; the model's focus is shown right after.
bool DialogWindow::focusNextPrevChild(bool next) {
  if (syncing_) return QDialog::focusNextPrevChild(next);
  Deliver([this, next] { PressKey(dialog_, next ? Key::tab : Key::shiftTab); });
  return true;
}

// Escape and the close box: IDCANCEL, which the dialog's code may refuse.
void DialogWindow::reject() {
  Deliver([this] { PressKey(dialog_, Key::escape); });
}

void DialogWindow::CloseAsItsBoxWould() {
  Deliver([this] { CloseDialog(dialog_); });
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right) return false;
  // Arrows on a radio button check the group's next one, as the model has it.
  Deliver([this, key] { PressKey(dialog_, ArrowKey(key)); });
  return true;
}

void DialogWindow::Sync() {
  syncing_ = true;
  setWindowTitle(ToQString(dialog_->text));
  for (const Control& control : controls_) SyncControl(control);
  SyncFocus();
  NameControls();
  syncing_ = false;
  if (dialog_->ended && !finished_) {
    finished_ = true;
    done(dialog_->result);
  }
}

void DialogWindow::SyncControl(const Control& control) {
  HWND window = control.window;
  QWidget* widget = control.widget;
  if (widget->isEnabled() != window->enabled) widget->setEnabled(window->enabled);
  if (widget->isHidden() == window->visible) widget->setHidden(!window->visible);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (button->text() != ButtonText(window->text)) button->setText(ButtonText(window->text));
    if (button->isCheckable() && button->isChecked() != window->checked) button->setChecked(window->checked);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text() != ToQString(window->text)) label->setText(ToQString(window->text));
  } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    SyncEdit(window, line);
  } else if (auto* view = qobject_cast<QTreeView*>(widget)) {
    SyncList(control, view);
  }
}

void DialogWindow::SyncEdit(HWND edit, QLineEdit* line) {
  QString text = ToQString(edit->text);
  if (line->text() != text) line->setText(text);
  line->setReadOnly((edit->style & ES_READONLY) != 0);
  int anchor = UnitsBefore(edit->text, edit->anchor), caret = UnitsBefore(edit->text, edit->caret);
  if (SelectionAnchor(line) == anchor && line->cursorPosition() == caret) return;
  if (anchor == caret)
    line->setCursorPosition(caret);
  else
    line->setSelection(anchor, caret - anchor);
}

// The view's selection and current row follow the rows the list holds
// selected and focused, found without passing over the others.
void DialogWindow::SyncList(const Control& control, QTreeView* view) {
  HWND list = control.window;
  if (control.rows->Refresh()) SetColumnWidths(view, list);
  QItemSelectionModel* selection = view->selectionModel();
  QList<int> wantedRows(list->selectedRows.begin(), list->selectedRows.end()), shownRows;
  for (const QModelIndex& index : selection->selectedRows()) shownRows.append(index.row());
  std::sort(shownRows.begin(), shownRows.end());
  bool moved = false;
  if (shownRows != wantedRows) {
    int lastColumn = std::max(0, control.rows->columnCount({}) - 1);
    QItemSelection wanted;
    for (int row : wantedRows) wanted.select(control.rows->index(row, 0), control.rows->index(row, lastColumn));
    selection->select(wanted, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    moved = true;
  }
  int focused = list->focusedRows.empty() ? -1 : *list->focusedRows.begin();
  if (focused >= 0 && selection->currentIndex().row() != focused) {
    selection->setCurrentIndex(control.rows->index(focused, 0), QItemSelectionModel::NoUpdate);
    moved = true;
  }
  if (moved && selection->currentIndex().isValid()) view->scrollTo(selection->currentIndex());
}

void DialogWindow::SyncFocus() {
  QWidget* wanted = nullptr;
  for (const Control& control : controls_)
    if (control.window == dialog_->focus && Takes(control.window)) wanted = control.widget;
  if (wanted == nullptr) wanted = this;  // no control has it: keys go to the dialog
  if (focusWidget() != wanted) wanted->setFocus(Qt::OtherFocusReason);
}

// A screen reader names a control by its own text, and an edit box or a
// list by the static text before it, as on Windows; a list without one by
// its headings.
void DialogWindow::NameControls() {
  QString label;
  for (const Control& control : controls_) {
    HWND window = control.window;
    QString name = ToQString(window->text);
    if (window->kind == Kind::edit) name = label;
    if (window->kind == Kind::listView) {
      QStringList headings;
      for (const ListColumn& column : window->columns) headings.append(ToQString(column.heading));
      name = label.isEmpty() ? headings.join(QStringLiteral(", ")) : label;
    }
    if (control.widget->accessibleName() != name) control.widget->setAccessibleName(name);
    label = window->kind == Kind::staticText ? ToQString(window->text) : QString();
  }
}

}  // namespace standin::gui

// A dialog of the window model as a Qt dialog: each control the widget of
// its kind, placed from the template. What a person does in a widget goes to
// the model as the messages Windows would send, through the functions the
// other front ends use; after each, the widgets are brought to what the
// model then holds. Nothing set while doing so is sent back.
#pragma once

#include <QDialog>
#include <vector>

#include "../../user32/window.h"
#include "DialogUnits.h"

class QLineEdit;
class QTreeView;

namespace standin::gui {

class ListModel;

class DialogWindow : public QDialog {
 public:
  DialogWindow(HWND dialog, QWidget* parent);

  // Shows the model's state; closes the window once the dialog has ended.
  void Sync();
  // IDCANCEL, and the dialog ends even if its code ignores it.
  void CloseAsItsBoxWould();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Control {
    HWND window;
    QWidget* widget;
    ListModel* rows = nullptr;  // list views
  };

  QWidget* Create(HWND control);
  QWidget* CreateList(HWND list, ListModel*& rows);
  QWidget* CreateEdit(HWND edit);
  // Runs what a person did on the model, then shows the outcome.
  template <class Action>
  void Deliver(Action action);
  void FocusChanged(QWidget* now);

  void SyncControl(const Control& control);
  void SyncEdit(HWND edit, QLineEdit* line);
  void SyncList(const Control& control, QTreeView* view);
  void SyncFocus();
  void NameControls();

  HWND dialog_;
  BaseUnits units_;
  std::vector<Control> controls_;
  bool syncing_ = false;
  bool finished_ = false;
};

}  // namespace standin::gui

// The list view's rows as Qt sees them: a table over the window's own items,
// read when a row is shown, so that a long list costs nothing up front.
#pragma once

#include <QAbstractTableModel>

#include "../../user32/window.h"

namespace standin::gui {

class ListModel : public QAbstractTableModel {
 public:
  ListModel(HWND list, QObject* parent) : QAbstractTableModel(parent), list_(list) { Remember(); }

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : columns_; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // After the window's items may have changed: a new shape resets the view
  // (true then), otherwise the rows it shows are read again.
  bool Refresh();

 private:
  void Remember();

  HWND list_;
  int rows_ = 0;  // what the view was last told
  int columns_ = 0;
};

}  // namespace standin::gui

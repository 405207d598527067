/*
 * Presents a list window's items to Qt as a table model. Texts, headings and alignments are read
 * from the window on each request, while the row and column counts are a remembered copy. Refresh
 * compares that copy with the window to choose between a reset and a change notice.
 */
#include "ListModel.h"

#include "QtText.h"

namespace standin::gui {
namespace {

Qt::Alignment AlignmentOf(int format) {
  switch (format & (LVCFMT_RIGHT | LVCFMT_CENTER)) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

QVariant ListModel::data(const QModelIndex& index, int role) const {
  size_t row = static_cast<size_t>(index.row()), column = static_cast<size_t>(index.column());
  // The row is checked against the live items, since the remembered count may be older than the
  // window's.
  if (!index.isValid() || row >= list_->items.size()) return {};
  if (role == Qt::TextAlignmentRole && column < list_->columns.size())
    return QVariant::fromValue(AlignmentOf(list_->columns[column].format));
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const std::vector<CString>& texts = list_->items[row].texts;
  // An item may hold fewer texts than there are columns; the missing cells show empty.
  return column < texts.size() ? ToQString(texts[column]) : QString();
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  size_t column = static_cast<size_t>(section);
  if (orientation != Qt::Horizontal || section < 0 || column >= list_->columns.size()) return {};
  if (role == Qt::DisplayRole) return ToQString(list_->columns[column].heading);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(AlignmentOf(list_->columns[column].format));
  return {};
}

bool ListModel::Refresh() {
  if (rows_ != static_cast<int>(list_->items.size()) || columns_ != static_cast<int>(list_->columns.size())) {
    // The counts change between the begin and end calls, as Qt requires of a reset.
    beginResetModel();
    Remember();
    endResetModel();
    return true;
  }
  if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
  if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
  return false;
}

void ListModel::Remember() {
  rows_ = static_cast<int>(list_->items.size());
  columns_ = static_cast<int>(list_->columns.size());
}

}  // namespace standin::gui

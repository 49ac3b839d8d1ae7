#include "platform/uikit/layout/RowTable.hpp"

namespace platform::layout {

Row* RowTable::find(const Symbol& basic) {
  auto found = rows_.find(basic.id);
  return found == rows_.end() ? nullptr : found->second.row.get();
}

const Row* RowTable::find(const Symbol& basic) const {
  auto found = rows_.find(basic.id);
  return found == rows_.end() ? nullptr : found->second.row.get();
}

void RowTable::insert(const Symbol& basic, std::unique_ptr<Row> row) {
  if (rows_.count(basic.id)) take(basic);
  for (const auto& [cell, coefficient] : row->cells()) indexCell(cell, basic);
  rows_.emplace(basic.id, Entry{basic, std::move(row)});
}

std::unique_ptr<Row> RowTable::take(const Symbol& basic) {
  auto found = rows_.find(basic.id);
  if (found == rows_.end()) return nullptr;
  std::unique_ptr<Row> row = std::move(found->second.row);
  rows_.erase(found);
  for (const auto& [cell, coefficient] : row->cells()) unindexCell(cell, basic);
  return row;
}

void RowTable::clear() {
  rows_.clear();
  columns_.clear();
}

const RowTable::Column& RowTable::rowsWith(const Symbol& symbol) const {
  static const Column none;
  auto column = columns_.find(symbol.id);
  return column == columns_.end() ? none : column->second;
}

void RowTable::eraseSymbol(const Symbol& symbol) {
  auto column = columns_.find(symbol.id);
  if (column == columns_.end()) return;
  for (const Symbol& basic : column->second) rows_.at(basic.id).row->remove(symbol);
  columns_.erase(column);
}

void RowTable::unindexCell(const Symbol& cell, const Symbol& basic) {
  auto column = columns_.find(cell.id);
  if (column == columns_.end()) return;
  column->second.erase(basic);
  if (column->second.empty()) columns_.erase(column);
}

// `symbol`'s column entry for this row is already gone (substitute took the whole column).
void RowTable::substituteIn(const Symbol& basic, Row& row, const Symbol& symbol,
                            const Row& replacement) {
  row.substitute(
      symbol, replacement, [&](const Symbol& cell) { indexCell(cell, basic); },
      [&](const Symbol& cell) { unindexCell(cell, basic); });
}

}  // namespace platform::layout

#include "platform/uikit/layout/RowTable.hpp"

#include <algorithm>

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
  // An old row under the same symbol goes first: emplace would keep it and drop the new one, while
  // the index would already list the new row's cells.
  if (rows_.count(basic.id)) take(basic);
  for (const auto& [cell, coefficient] : row->cells()) indexCell(cell, basic);
  rows_.emplace(basic.id, Entry{basic, std::move(row)});
}

std::unique_ptr<Row> RowTable::take(const Symbol& basic) {
  auto found = rows_.find(basic.id);
  if (found == rows_.end()) return nullptr;
  std::unique_ptr<Row> row = std::move(found->second.row);
  rows_.erase(found);
  for (const auto& [cell, coefficient] : row->cells()) unindexCell(cell);
  return row;
}

void RowTable::clear() {
  rows_.clear();
  columns_.clear();
}

void RowTable::eraseSymbol(const Symbol& symbol) {
  auto column = columns_.find(symbol.id);
  if (column == columns_.end()) return;
  for (const Symbol& basic : column->second.basics) {
    auto found = rows_.find(basic.id);
    if (found != rows_.end()) found->second.row->remove(symbol);
  }
  columns_.erase(column);
}

// Compacts here rather than when a cell leaves: a row being merged reports the cells that leave it
// before it is rewritten, so the column's rows would still show the leaving cell; a cell that
// arrives is in no row yet, and every other row is as it stands.
void RowTable::indexCell(const Symbol& cell, const Symbol& basic) {
  Column& column = columns_[cell.id];
  if (column.basics.size() > 2 * column.live + 8) compact(cell, column);
  column.basics.push_back(basic);
  ++column.live;
}

void RowTable::unindexCell(const Symbol& cell) {
  auto column = columns_.find(cell.id);
  if (column == columns_.end()) return;
  Column& c = column->second;
  if (c.live > 0) --c.live;
  if (c.live == 0) columns_.erase(column);
}

// Keeps the entries of rows that still mention the symbol, each once.
void RowTable::compact(const Symbol& symbol, Column& column) const {
  auto& basics = column.basics;
  basics.erase(std::remove_if(basics.begin(), basics.end(),
                              [&](const Symbol& basic) {
                                auto found = rows_.find(basic.id);
                                return found == rows_.end() ||
                                       found->second.row->coefficientFor(symbol) == 0;
                              }),
               basics.end());
  std::sort(basics.begin(), basics.end());
  basics.erase(std::unique(basics.begin(), basics.end()), basics.end());
  column.live = basics.size();
}

// `symbol`'s column entry for this row is already gone (substitute took the whole column).
void RowTable::substituteIn(const Symbol& basic, Row& row, const Symbol& symbol,
                            const Row& replacement) {
  row.substitute(
      symbol, replacement, [&](const Symbol& cell) { indexCell(cell, basic); },
      [&](const Symbol& cell) { unindexCell(cell); });
}

}  // namespace platform::layout

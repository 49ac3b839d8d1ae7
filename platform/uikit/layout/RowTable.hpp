#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/uikit/layout/Row.hpp"
#include "platform/uikit/layout/Symbol.hpp"

namespace platform::layout {

// The tableau's rows by basic symbol, with a column index: for each symbol, the basic symbols of
// the rows that mention it. Layout systems are sparse (a row names a handful of symbols), so a
// pivot touches only the rows of its column instead of the whole tableau.
//
// A column is a list that may hold stale entries (a row that has since lost the symbol, or gone),
// so that a row losing a symbol costs nothing however long its column is: a chain of views puts
// one symbol into hundreds of rows, and searching the column each time made substitution
// quadratic. Readers see live entries only; a column is compacted once it is half stale.
//
// Rows in the table are changed only through substitute(), which keeps the index exact.
class RowTable {
 public:
  Row* find(const Symbol& basic);
  const Row* find(const Symbol& basic) const;
  void insert(const Symbol& basic, std::unique_ptr<Row> row);
  // Removes the row of `basic` and hands it over (null when there is none).
  std::unique_ptr<Row> take(const Symbol& basic);
  void clear();
  std::size_t size() const { return rows_.size(); }

  // Calls visit(basic, row, coefficient) for each row that mentions `symbol` (a row may come
  // more than once).
  template <typename Visit>
  void forEachRowWith(const Symbol& symbol, Visit&& visit) const {
    auto column = columns_.find(symbol.id);
    if (column == columns_.end()) return;
    for (const Symbol& basic : column->second.basics) {
      auto found = rows_.find(basic.id);
      if (found == rows_.end()) continue;
      double coefficient = found->second.row->coefficientFor(symbol);
      if (coefficient != 0) visit(basic, *found->second.row, coefficient);
    }
  }
  // Every row, for checks and dumps.
  template <typename Visit>
  void forEach(Visit&& visit) const {
    for (const auto& [id, entry] : rows_) visit(entry.basic, *entry.row);
  }

  // Replaces `symbol` by `replacement` in every row that mentions it; `changed` is called with the
  // basic symbol and row of each row rewritten.
  template <typename Changed>
  void substitute(const Symbol& symbol, const Row& replacement, Changed&& changed) {
    auto column = columns_.find(symbol.id);
    if (column == columns_.end()) return;
    std::vector<Symbol> basics = std::move(column->second.basics);
    columns_.erase(column);
    for (const Symbol& basic : basics) {
      auto found = rows_.find(basic.id);
      if (found == rows_.end()) continue;
      Row& row = *found->second.row;
      if (row.coefficientFor(symbol) == 0) continue;  // stale, or met before
      substituteIn(basic, row, symbol, replacement);
      changed(basic, row);
    }
  }
  // Adds `delta` × (the row's coefficient of `symbol`) to the constant of each row mentioning it.
  template <typename Changed>
  void shiftConstants(const Symbol& symbol, double delta, Changed&& changed) {
    auto column = columns_.find(symbol.id);
    if (column == columns_.end()) return;
    if (column->second.basics.size() != column->second.live) compact(symbol, column->second);
    for (const Symbol& basic : column->second.basics) {
      Row& row = *rows_.at(basic.id).row;
      row.add(delta * row.coefficientFor(symbol));
      changed(basic, row);
    }
  }
  // Drops `symbol` from every row.
  void eraseSymbol(const Symbol& symbol);

 private:
  struct Entry {
    Symbol basic;
    std::unique_ptr<Row> row;
  };
  struct Column {
    std::vector<Symbol> basics;
    std::size_t live = 0;
  };

  void substituteIn(const Symbol& basic, Row& row, const Symbol& symbol, const Row& replacement);
  void indexCell(const Symbol& cell, const Symbol& basic);
  void unindexCell(const Symbol& cell);
  void compact(const Symbol& symbol, Column& column) const;

  std::unordered_map<std::uint64_t, Entry> rows_;
  std::unordered_map<std::uint64_t, Column> columns_;
};

}  // namespace platform::layout

#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/uikit/layout/Row.hpp"
#include "platform/uikit/layout/Symbol.hpp"

namespace platform::layout {

// The tableau's rows by basic symbol, with a column index: for each symbol, the basic symbols of
// the rows that mention it. Layout systems are sparse (a row names a handful of symbols), so a
// pivot touches only the rows of its column instead of the whole tableau.
//
// Rows in the table are changed only through substitute(), which keeps the index exact. A column
// is a hashed set, so that a row leaving it costs the same however many rows share the symbol
// (a chain of views puts one symbol into hundreds of rows).
class RowTable {
 public:
  struct SymbolHash {
    std::size_t operator()(const Symbol& s) const { return static_cast<std::size_t>(s.id); }
  };
  using Column = std::unordered_set<Symbol, SymbolHash>;

  Row* find(const Symbol& basic);
  const Row* find(const Symbol& basic) const;
  void insert(const Symbol& basic, std::unique_ptr<Row> row);
  // Removes the row of `basic` and hands it over (null when there is none).
  std::unique_ptr<Row> take(const Symbol& basic);
  void clear();
  std::size_t size() const { return rows_.size(); }

  // The basic symbols of the rows that mention `symbol`.
  const Column& rowsWith(const Symbol& symbol) const;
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
    Column basics = std::move(column->second);
    columns_.erase(column);
    for (const Symbol& basic : basics) {
      Row& row = *rows_.at(basic.id).row;
      substituteIn(basic, row, symbol, replacement);
      changed(basic, row);
    }
  }
  // Adds `delta` × (the row's coefficient of `symbol`) to the constant of each row mentioning it.
  template <typename Changed>
  void shiftConstants(const Symbol& symbol, double delta, Changed&& changed) {
    for (const Symbol& basic : rowsWith(symbol)) {  // constants only: the column stays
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

  void substituteIn(const Symbol& basic, Row& row, const Symbol& symbol, const Row& replacement);
  void indexCell(const Symbol& cell, const Symbol& basic) { columns_[cell.id].insert(basic); }
  void unindexCell(const Symbol& cell, const Symbol& basic);

  std::unordered_map<std::uint64_t, Entry> rows_;
  std::unordered_map<std::uint64_t, Column> columns_;
};

}  // namespace platform::layout

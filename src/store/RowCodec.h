#pragma once
// The compact form of a row that a record set keeps (RecordSet::Rows): each cell a tag byte
// for its storage class, then an integer as a variable-length number, a real as its eight
// bytes, a text or a blob as its length and its bytes.
#include <vector>

struct sqlite3_stmt;

namespace corvella {

class Cell;

// Appends a cell, or the statement's result column c of its current row, to a row's bytes.
void putCell(std::vector<unsigned char>& out, const Cell& cell);
void putColumn(std::vector<unsigned char>& out, sqlite3_stmt* stmt, int c);
// The cell that starts at p, and where the next one starts.
Cell readCell(const unsigned char* p);
const unsigned char* skipCell(const unsigned char* p);

} // namespace corvella

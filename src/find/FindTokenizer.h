#pragma once

struct sqlite3;

// The tokenizer of the find index, registered on a connection as "velquist". A document is indexed
// by the Russian stems of its words (other words as they are, folded), so that any form of a word
// finds it. Query tokens are only folded: the query brings its stems itself.
namespace FindTokenizer {

constexpr const char* Name = "velquist";

// False when the SQLite in use has no full-text search.
bool registerOn(sqlite3* db);

} // namespace FindTokenizer

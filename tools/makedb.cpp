// Builds a database file from SQL text files: makedb OUT.sqlite FILE.sql...
// Used at build time to produce the supplied Corvella.sqlite.
#include <sqlite3.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Exits with 2 on bad usage and 1 on any failure.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: makedb OUT.sqlite FILE.sql...\n");
        return 2;
    }
    // Any earlier output is removed, so the file holds only what these scripts create.
    std::remove(argv[1]);
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK) {
        std::fprintf(stderr, "makedb: cannot create %s\n", argv[1]);
        return 1;
    }
    // Scripts run in command-line order, so later files can use tables made by earlier ones.
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "makedb: cannot read %s\n", argv[i]);
            sqlite3_close(db);
            std::remove(argv[1]);
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        char* err = nullptr;
        // sqlite3_exec runs every statement in the file's text in turn.
        if (sqlite3_exec(db, text.str().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "makedb: %s: %s\n", argv[i], err ? err : "error");
            sqlite3_free(err);
            sqlite3_close(db);
            // On failure the half-built file is deleted.
            std::remove(argv[1]);
            return 1;
        }
    }
    sqlite3_close(db);
    return 0;
}

#pragma once

#include <map>
#include <string>
#include <vector>

namespace kamt {

// Where the collector's database is: an SQLite file, or a PostgreSQL server given as a URI
// (postgresql://USER:PASSWORD@HOST:PORT/DBNAME?KEY=VALUE) or in libpq's KEY=VALUE form
// (host=... port=... dbname=... user=... password=...).
struct DatabaseAddress {
  bool server = false;
  bool uri = false;                         // given as a URI: shown as one
  std::string path;                         // the SQLite file
  std::map<std::string, std::string> keys;  // the server's: host, port, dbname, user, password, others
  std::vector<std::string> order;           // the keys as a KEY=VALUE address gives them
  std::string error;                        // empty when the address was understood

  std::string Key(const std::string& key) const;
  // The address for messages and logs: the password never shows.
  std::string Shown() const;
};

DatabaseAddress ParseDatabaseAddress(const std::string& text);

}  // namespace kamt

#include <gtest/gtest.h>

#include "fleet/database_address.h"

namespace kamt {
namespace {

struct Case {
  const char* text;
  bool server;
  const char* host;
  const char* port;
  const char* dbname;
  const char* password;
  const char* shown;  // or the error
};

TEST(DatabaseAddress, FilesUrisAndKeyValuesWithThePasswordMasked) {
  const Case cases[] = {
      {"fleet.db", false, "", "", "", "", "fleet.db"},
      {"/var/lib/kamt/host=1.db", false, "", "", "", "", "/var/lib/kamt/host=1.db"},
      {"postgresql://kamt:s%40cret@db.local:5433/fleet?sslmode=require", true, "db.local", "5433", "fleet", "s@cret",
       "postgresql://kamt:***@db.local:5433/fleet"},
      {"postgres://kamt@[::1]/fleet", true, "::1", "", "fleet", "", "postgresql://kamt@[::1]/fleet"},
      {"host=127.0.0.1 port=5432 dbname=fleet user=kamt password='it''s'", true, "127.0.0.1", "5432", "fleet", "", ""},
      {"host=127.0.0.1 port = 5432 dbname=fleet user=kamt password='a b\\'c'", true, "127.0.0.1", "5432", "fleet",
       "a b'c", "host=127.0.0.1 port=5432 dbname=fleet user=kamt password=***"},
      {"host=h dbname=fleet password=x y", true, "", "", "", "", "\"y\" has no value (KEY=VALUE)"},
      {"postgresql://kamt:pw@h:70000/fleet", true, "", "", "", "", "port 70000 is no TCP port"},
      {"postgresql://kamt:pw@h/", true, "", "", "", "", "no database named (dbname)"},
      {"postgresql://kamt:p%4@h/fleet", true, "", "", "", "", "a '%' of the address is not followed by two hexadecimal digits"},
  };
  for (const Case& c : cases) {
    const DatabaseAddress a = ParseDatabaseAddress(c.text);
    EXPECT_EQ(a.server, c.server) << c.text;
    if (!a.error.empty() || std::string(c.shown).empty()) {
      if (std::string(c.shown).empty()) {
        EXPECT_FALSE(a.error.empty()) << c.text;  // the doubled quote is not libpq's escape
      } else {
        EXPECT_EQ(a.error, c.shown) << c.text;
      }
      continue;
    }
    EXPECT_EQ(a.Key("host"), c.host) << c.text;
    EXPECT_EQ(a.Key("port"), c.port) << c.text;
    EXPECT_EQ(a.Key("dbname"), c.dbname) << c.text;
    EXPECT_EQ(a.Key("password"), c.password) << c.text;
    EXPECT_EQ(a.Shown(), c.shown) << c.text;
  }
}

}  // namespace
}  // namespace kamt

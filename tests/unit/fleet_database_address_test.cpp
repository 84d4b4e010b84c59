#include <gtest/gtest.h>

#include "fleet/database_address.h"

namespace kamt {
namespace {

// What each address is read as, shown with its password masked, or why it is refused.
TEST(DatabaseAddress, FilesUrisAndKeyValuesWithThePasswordMasked) {
  const std::pair<const char*, const char*> cases[] = {
      {"/var/lib/kamt/host=1.db", "/var/lib/kamt/host=1.db"},
      {"postgresql://kamt:s%40cret@db.local:5433/fleet?sslmode=require", "postgresql://kamt:***@db.local:5433/fleet"},
      {"postgres://kamt@[::1]/fleet", "postgresql://kamt@[::1]/fleet"},
      {"host=127.0.0.1 port = 5432 dbname=fleet user=kamt password='a b\\'c'",
       "host=127.0.0.1 port=5432 dbname=fleet user=kamt password=***"},
      {"host=h dbname=fleet password=x y", "error: \"y\" has no value (KEY=VALUE)"},
      {"host=h dbname=fleet password='x", "error: the value of password has no closing quote"},
      {"postgresql://kamt:pw@h:70000/fleet", "error: port 70000 is no TCP port"},
      {"postgresql://kamt:pw@h/", "error: no database named (dbname)"},
      {"postgresql://kamt:p%4@h/fleet", "error: a '%' of the address is not followed by two hexadecimal digits"},
  };
  for (const auto& [text, shown] : cases) {
    const DatabaseAddress a = ParseDatabaseAddress(text);
    EXPECT_EQ(a.error.empty() ? a.Shown() : "error: " + a.error, shown) << text;
  }
  EXPECT_EQ(ParseDatabaseAddress(cases[1].first).Key("password"), "s@cret");
  EXPECT_EQ(ParseDatabaseAddress(cases[3].first).Key("password"), "a b'c");
  EXPECT_FALSE(ParseDatabaseAddress(cases[0].first).server);
}

}  // namespace
}  // namespace kamt

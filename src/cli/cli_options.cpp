#include "cli/cli_options.h"

#include <charconv>
#include <map>

#include "cli/cli_command.h"
#include "cli/form_fields.h"
#include "link/link_settings.h"
#include "setup/ip_address.h"

namespace kamt {
namespace {

std::optional<int> ParseInt(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// Choice codes as the connection dialog's lists number them.
const std::map<std::string, int> kDataBits = {{"5", 0}, {"6", 1}, {"7", 2}, {"8", 3}};
const std::map<std::string, int> kParity = {{"even", 0}, {"odd", 1}, {"none", 2}, {"mark", 3}, {"space", 4}};
const std::map<std::string, int> kStopBits = {{"1", 0}, {"1.5", 1}, {"2", 2}};

std::optional<int> Choice(const std::map<std::string, int>& choices, const std::string& text) {
  const auto it = choices.find(text);
  return it == choices.end() ? std::nullopt : std::optional<int>(it->second);
}

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  CliParseResult Run() {
    while (i_ < args_.size() && result_.error.empty()) {
      const std::string& arg = args_[i_++];
      // Asked for the output's form, wherever it stands.
      if (arg == "--json") {
        result_.options.json = true;
      } else if (!result_.options.command.empty() || arg.empty() || arg[0] != '-') {
        result_.options.command.push_back(arg);
      } else {
        Option(arg);
      }
    }
    if (result_.error.empty() && !result_.options.help) CheckCommand();
    return result_;
  }

 private:
  void Option(const std::string& name) {
    CliOptions& o = result_.options;
    if (name == "--help" || name == "-h") o.help = true;
    else if (name == "--serial") o.serialDevice = Value(name);
    else if (name == "--tcp") Tcp(Value(name), false);
    else if (name == "--rtu-tcp") Tcp(Value(name), true);
    else if (name == "--unit") Unit(Value(name));
    else if (name == "--baud") o.baud = Number(name, 1, 4000000);
    else if (name == "--address") o.address = Number(name, 1, 255);
    else if (name == "--data-bits") o.dataBitsCode = FromList(name, kDataBits, "5, 6, 7 or 8");
    else if (name == "--parity") o.parityCode = FromList(name, kParity, "none, odd, even, mark or space");
    else if (name == "--stop-bits") o.stopBitsCode = FromList(name, kStopBits, "1, 1.5 or 2");
    else if (name == "--modem") o.modemNumber = Value(name);
    else if (name == "--dial-timeout") o.dialTimeoutS = Number(name, 1, 3600);
    else if (name == "--trace") o.trace = true;
    else Fail("unknown option " + name);
  }

  std::string Value(const std::string& name) {
    if (i_ >= args_.size()) {
      Fail(name + " needs a value");
      return {};
    }
    return args_[i_++];
  }

  std::optional<int> Number(const std::string& name, int low, int high) {
    const std::string text = Value(name);
    if (!result_.error.empty()) return std::nullopt;
    const auto value = ParseInt(text);
    if (!value || *value < low || *value > high) {
      Fail(name + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high));
      return std::nullopt;
    }
    return value;
  }

  std::optional<int> FromList(const std::string& name, const std::map<std::string, int>& choices,
                              const std::string& allowed) {
    const std::string text = Value(name);
    if (!result_.error.empty()) return std::nullopt;
    const auto code = Choice(choices, text);
    if (!code) Fail(name + " takes " + allowed);
    return code;
  }

  // --tcp HOST[:PORT] to the meter or a gateway; --rtu-tcp HOST:PORT to a converter, whose
  // port has no standard number.
  void Tcp(const std::string& text, bool converter) {
    if (!result_.error.empty()) return;
    CliOptions& o = result_.options;
    if (o.tcpAddress) return Fail("give one of --tcp and --rtu-tcp, once");
    const std::string usage = converter ? "--rtu-tcp takes HOST:PORT, the converter's IPv4 address and TCP port"
                                        : "--tcp takes HOST or HOST:PORT with a port from 1 to 65535";
    const auto colon = text.rfind(':');
    if (converter && colon == std::string::npos) return Fail(usage);
    std::string host = text;
    if (colon != std::string::npos) {
      host = text.substr(0, colon);
      const auto port = ParseInt(text.substr(colon + 1));
      if (!port || *port < 1 || *port > 65535) return Fail(usage);
      o.tcpPort = port;
    }
    const auto address = ParseIpAddress(host);
    if (!address) {
      return Fail(converter ? usage : "--tcp takes the meter's IPv4 address, such as 192.168.0.10 or 192.168.0.10:502");
    }
    o.tcpHost = host;
    o.tcpAddress = address;
    o.rtuOverTcp = converter;
  }

  void Unit(const std::string& text) {
    if (!result_.error.empty()) return;
    if (text == "address") {
      result_.options.unitIsAddress = true;
      return;
    }
    const auto id = ParseInt(text);
    if (!id || *id < 0 || *id > 255) return Fail("--unit takes a unit identifier from 0 to 255, or address");
    result_.options.unitId = id;
  }

  // A modem sits on a serial line, and its dial needs one named.
  void CheckModem() {
    const CliOptions& o = result_.options;
    if (o.dialTimeoutS && !o.modemNumber) return Fail("--dial-timeout goes with --modem");
    if (o.modemNumber && !o.serialDevice) return Fail("--modem needs --serial DEVICE, the line the modem is on");
    if (o.modemNumber && o.tcpAddress) Fail("--modem dials on the serial line, not over --tcp");
  }

  void CheckCommand() {
    CheckModem();
    const CliOptions& o = result_.options;
    if ((o.unitId || o.unitIsAddress) && (o.serialDevice || o.rtuOverTcp)) {
      Fail("--unit is the Modbus TCP unit identifier: it goes with --tcp, not with a serial line or --rtu-tcp");
    }
    if (!result_.error.empty()) return;
    const auto& command = result_.options.command;
    if (command.empty()) return Fail("no command given");
    const CliCommand* known = FindCliCommand(command[0]);
    if (!known) return Fail("unknown command " + command[0]);
    const std::vector<std::string> args(command.begin() + 1, command.end());
    if (args.size() < known->minArgs) return Fail("too few arguments for " + command[0]);
    if (args.size() > known->maxArgs) return Fail("too many arguments for " + command[0]);
    if (known->checkArgs) Fail(known->checkArgs(args));
    if (result_.options.json && !TakesJson(command)) {
      Fail("--json goes with current, config read, comm read, clock read and scan");
    }
  }

  static bool TakesJson(const std::vector<std::string>& command) {
    const std::string& word = command[0];
    if (word == "current" || word == "scan") return true;
    return (word == "config" || word == "comm" || word == "clock") && command.size() > 1 && command[1] == "read";
  }

  void Fail(const std::string& error) {
    if (result_.error.empty() && !error.empty()) result_.error = error;
  }

  const std::vector<std::string>& args_;
  std::size_t i_ = 0;
  CliParseResult result_;
};

}  // namespace

CliParseResult ParseCliOptions(const std::vector<std::string>& args) { return Parser(args).Run(); }

void ApplyLineOptions(const CliOptions& o, LinkSettingsRecord& s) {
  if (o.baud) s.Baudrate = *o.baud;
  if (o.dataBitsCode) s.Bits = *o.dataBitsCode;
  if (o.parityCode) s.Parity = *o.parityCode;
  if (o.stopBitsCode) s.StopBits = *o.stopBitsCode;
  if (o.address) s.NetAddr = *o.address;
  if (o.unitId) {
    s.UnitId = *o.unitId;
    s.UnitIdIsAddress = false;
  }
  if (o.unitIsAddress) s.UnitIdIsAddress = true;
}

namespace {

std::string FleetHelp() {
  return "\n"
         "Many meters (no connection options; see the README for the fleet file and the database):\n"
         "  kamt collect FLEET [--db PATH|ADDRESS] [--concurrency C] [--site TAG] [--once]\n"
         "               [--lease SECONDS] [--round NAME]\n"
         "                         poll every meter of the fleet file into the database (default: FLEET\n"
         "                         with the extension .db): the current data, then the archive records\n"
         "                         newer than those stored. --once polls once and prints a summary; without\n"
         "                         it, a service: each archive after its hour, day or month begins, failed\n"
         "                         meters again after growing pauses, until SIGTERM or Ctrl+C. C meters at\n"
         "                         once (default 32), one request at a time per line. Progress on stderr.\n"
         "                         ADDRESS: a PostgreSQL database, postgresql://USER:PASSWORD@HOST:PORT/DB\n"
         "                         or 'host=H port=P dbname=DB user=U password=W', shared by any number of\n"
         "                         collectors: each line is claimed for the round (--round, default the\n"
         "                         hour's scheduled poll time) under a lease (default 300 s)\n"
         "  kamt export [FLEET] [--db PATH] [--format file|csv|json] [--meter NAME|SERIAL]\n"
         "              [--kind hourly|daily|monthly] [--from TIME] [--to TIME] [--output PATH]\n"
         "                         the stored records as the archive files a read writes (into the folder\n"
         "                         --output, default here), or as CSV or JSON (UTF-8) on stdout or into\n"
         "                         the file --output; TIME is YYYY-MM-DD[ HH:MM[:SS]] on the meters' clocks\n"
         "  kamt statement [FLEET] [--db PATH] --meter NAME|SERIAL --month YYYY-MM [--format csv|pdf]\n"
         "                 [--output FILE]\n"
         "                         the meter's monthly statement: each day's volumes, working time, hours\n"
         "                         with an error code, pressure or temperature; the totals and the\n"
         "                         counters at the month's start and end; CSV on stdout or into FILE, or\n"
         "                         a PDF (--output needed)\n"
         "  Exit status: 0 done, 1 a meter failed or a fleet line was refused (collect), nothing to\n"
         "  export or a file not written (export, statement), 2 a usage error, 3 the database cannot be used\n"
         "  (in use by another collector, locked, not writable, of a newer version), 4 the database server\n"
         "  could not be reached or went away (collect --once).\n";
}

}  // namespace

std::string CliHelp() {
  std::string help =
      "Usage: kamt [CONNECTION] [LINE OPTIONS] COMMAND\n"
      "Reads a KAMT flow meter over Modbus RTU (serial line, or RTU over TCP) or Modbus TCP.\n"
      "\n"
      "Connection (without either, the one of Vedan_modbus.ini in this directory):\n"
      "  --serial DEVICE        serial device: /dev/ttyUSB0, a pseudo-terminal, COM1\n"
      "  --tcp HOST[:PORT]      Modbus TCP to the meter's IPv4 address, port 502 when not given\n"
      "  --unit N|address       the Modbus TCP unit identifier: 255 (the meter itself, the default), N,\n"
      "                         or the meter's --address for a gateway in front of an RS485 bus\n"
      "  --rtu-tcp HOST:PORT    RTU frames over TCP to a serial-to-Ethernet converter on the meter's RS485\n"
      "                         line: frames, time-outs, Delay and archive retries as on the serial line\n"
      "  --modem NUMBER         dial NUMBER through a Hayes modem on the --serial line first, and hang up\n"
      "                         after the command; the dial's transcript goes to stderr\n"
      "  --dial-timeout S       give the dial up when the modem has not answered within S seconds\n"
      "                         (default 60); Ctrl+C gives it up at once\n"
      "\n"
      "Line options (serial):\n"
      "  --baud N               bit rate, default 9600\n"
      "  --data-bits 5|6|7|8    default 8\n"
      "  --parity none|odd|even|mark|space   default none\n"
      "  --stop-bits 1|1.5|2    default 1\n"
      "  --address N            Modbus device address 1..255, default 1 (also through a converter)\n"
      "\n"
      "Commands:\n";
  for (const CliCommand& command : CliCommands()) {
    std::string line = "  " + std::string(command.synopsis);
    line.resize(std::max<std::size_t>(line.size() + 2, 25), ' ');
    help += line + std::string(command.help) + "\n";
  }
  help += CliFieldsHelp();
  help +=
      "\n"
      "  --trace                every frame sent and received, and the modem's commands and answers,\n"
      "                         on stderr as they pass: time, TX or RX, the bytes in hex, what they say\n"
      "  --json                 with current, config read, comm read, clock read and scan: the result as\n"
      "                         one JSON object on stdout (numbers as numbers, units named)\n"
      "  --help                 this text\n"
      "\n"
      "Exit status: 0 done, 1 the meter or the link failed (or the number was not reached), 2 a usage\n"
      "error.\n";
  help += FleetHelp();
  return help;
}

}  // namespace kamt

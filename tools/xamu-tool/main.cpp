// xamu-tool: diagnostics for support engineers and black-box tests. Results go to
// standard output with exit code 0; a failure is one line on standard error with exit
// code 1, a command line that does not fit a usage message with exit code 2.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "commands.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/process_memory.h"
#include "platform/version.h"

namespace {

using xamu::tool::Arguments;

// An error is one line: line breaks written as \n, and a text too long for a terminal
// shortened, with its length said.
std::string OneLine(std::string_view text) {
  // Only the first 300 characters are kept. For example, a 1000-character message prints its first
  // 300 followed by "... (1000 characters)". Carriage returns and tabs become spaces, so one error
  // stays on one standard-error line.
  constexpr std::size_t kLongest = 300;
  std::string out;
  for (const char c : text.substr(0, kLongest)) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r' || c == '\t') {
      out += ' ';
    } else {
      out += c;
    }
  }
  if (text.size() > kLongest) out += "... (" + std::to_string(text.size()) + " characters)";
  return out;
}

// The name and help of one required positional argument, in the order Commands::Add binds them.
struct Positional {
  const char* name;
  const char* help;
};

// A required argument or option, shown in the usage without CLI11's type name.
template <typename T>
CLI::Option* Required(CLI::App* command, const char* name, T& value, const char* help,
                      const char* shown_type = "") {
  // type_name replaces CLI11's type label in the usage, for example with "N" for --cliente. Left
  // empty, nothing follows the name.
  return command->add_option(name, value, help)->required()->type_name(shown_type);
}

// The command that the command line chose, run once it has been parsed whole.
class Commands {
 public:
  explicit Commands(CLI::App& app) : app_(app) {}

  // A command whose arguments are all required positionals, handed over in order.
  CLI::App* Add(const char* name, const char* help, const std::vector<Positional>& positionals,
                void (*run)(const Arguments&)) {
    // The values sit behind a shared_ptr captured by the callback, so the strings CLI11 fills
    // during parsing outlive this call and reach run in the order declared.
    auto values = std::make_shared<Arguments>(positionals.size());
    CLI::App* command = Add(name, help, [values, run] { run(*values); });
    for (std::size_t i = 0; i < positionals.size(); ++i) {
      // Each positional binds to its own slot. required() makes CLI11 refuse a command line that
      // leaves one out, so every args[i] a command reads has been filled.
      Required(command, positionals[i].name, (*values)[i], positionals[i].help);
    }
    return command;
  }

  // A command of one positional that takes one value or more.
  CLI::App* AddRepeated(const char* name, const char* help, const Positional& positional,
                        void (*run)(const Arguments&)) {
    auto values = std::make_shared<Arguments>();
    CLI::App* command = Add(name, help, [values, run] { run(*values); });
    // Binding the whole vector lets CLI11 collect every remaining word into it; required() asks
    // for at least one.
    Required(command, positional.name, *values, positional.help);
    return command;
  }

  // A command that reads its own options; `run` is called when it was chosen.
  CLI::App* Add(const char* name, const char* help, std::function<void()> run) {
    CLI::App* command = app_.add_subcommand(name, help);
    // The callback only records the chosen command, so nothing runs during parsing and an error
    // found later in the command line never leaves a command half done. this is captured, so the
    // Commands object must outlive both parsing and Run.
    command->callback([this, run] { chosen_ = run; });
    return command;
  }

  // Must follow a parse that succeeded; require_subcommand(1) makes sure one callback has set
  // chosen_.
  void Run() const { chosen_(); }

 private:
  CLI::App& app_;
  std::function<void()> chosen_;
};

}  // namespace

int main(int argc, char** narrow_argv) {
  xamu::platform::ReturnLargeBlocksToTheSystem();
  xamu::platform::UseStandardStreamsAsBytes();
  // argv becomes the data of this vector of UTF-8 arguments, so the vector must stay alive while
  // CLI11 parses.
  std::vector<char*> arguments = xamu::platform::Utf8Arguments(argc, narrow_argv);
  argc = static_cast<int>(arguments.size());
  char** argv = arguments.data();
  namespace tool = xamu::tool;
  CLI::App app("Diagnostics of XAMU Web installations, their files and services.", "xamu-tool");
  app.set_version_flag("--version", std::string("xamu-tool ") + xamu::kVersion);
  // Exactly one command is required; a command line without one fails parsing with exit code 2.
  app.require_subcommand(1);
  // A path is a path on Windows too: "/tmp/x", which Wine gives for a Linux file, is no option.
  // Only "/?", which every Windows user tries first, asks for the help.
  app.allow_windows_style_options(false);
  // The array is static, so the pointer put into argv stays valid through parsing. Every "/?" on
  // the line, even one given as a command's argument, becomes --help.
  static char help[] = "--help";
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "/?") argv[i] = help;
  }
  Commands commands(app);

  // One folder string serves doctor, settings and sync; only the chosen command's arguments are
  // parsed into it.
  std::string folder;
  bool verbose = false;
  // Adds the same -v flag, bound to one shared bool, to each command it is given; main reads that
  // bool after parsing to turn on HTTP tracing.
  const auto verbosity = [&](CLI::App* command) {
    command->add_flag(
        "-v,--verbose", verbose,
        "print each HTTP request's address, proxy, status and time on standard error");
  };
  // What support runs first comes first.
  CLI::App* doctor =
      commands.Add("doctor", "Check an installation as the launcher will, one line a check.",
                   [&] { tool::Doctor(folder); });
  Required(doctor, "FOLDER", folder, "the installation folder");
  verbosity(doctor);

  commands.AddRepeated("vs-encode", "Write a value stream and print its bytes.",
                       {"VALUE", "int:N, int64:N, str:TEXT, float:X, list or end"}, tool::VsEncode);
  commands.Add("vs-dump", "Print every value of a value stream, one a line.",
               {{"FILE", "the value stream, or - for standard input"}}, tool::VsDump);
  commands.Add("compress", "Compress a file as the launcher's peers do.",
               {{"IN", "the bytes to compress (- for standard input)"},
                {"OUT", "the compressed form (- for standard output)"}},
               tool::Compress);
  commands.Add("decompress", "Decompress either compressed form.",
               {{"IN", "the compressed bytes (- for standard input)"},
                {"OUT", "the decompressed bytes (- for standard output)"}},
               tool::Decompress);
  commands.Add("handoff-encode", "Print the text the launcher hands to the main application.",
               {{"IDCliente", ""},
                {"IDUsuario", ""},
                {"IDPais", ""},
                {"NombreCliente", ""},
                {"NombreUsuario", ""}},
               tool::HandOffEncode);
  commands.Add("handoff-decode", "Print the five values of a hand-off text.",
               {{"TEXT", "the hand-off text"}}, tool::HandOffDecode);
  commands.Add("password-encode", "Print the stored form of a proxy password.",
               {{"TEXT", "the password"}}, tool::PasswordEncode);
  commands.Add("password-decode", "Print the proxy password a stored form holds.",
               {{"TRIPLETS", "the stored form"}}, tool::PasswordDecode);

  bool show_secrets = false;
  CLI::App* settings = commands.Add("settings", "Print the settings the launcher would read.",
                                    [&] { tool::Settings(folder, show_secrets); });
  Required(settings, "FOLDER", folder, "the installation folder");
  settings->add_flag("--show-secrets", show_secrets, "print the proxy password instead of ***");

  commands.Add("inventory", "Print the inventory the launcher would send.",
               {{"FOLDER", "the installation folder"}}, tool::Inventory);
  commands.Add("probe", "Try the launcher's write-permission probe.",
               {{"FOLDER", "the installation folder"}}, tool::Probe);
  commands.Add("cds-dump", "Print a dataset file as JSON.",
               {{"FILE", "the dataset file, or - for standard input"}}, tool::CdsDump);
  commands.Add("cds-build", "Build a dataset file from a value stream, as the worker does.",
               {{"IDOBJETO", "the table's id"},
                {"IN", "the value stream, or - for standard input"},
                {"OUT", "the dataset file to write, or - for standard output"}},
               tool::CdsBuild);

  tool::SincronizarRequest sincronizar;
  CLI::App* sync_service =
      commands.Add("sincronizar", "Call the synchronization service and print its answer as JSON.",
                   [&] { tool::Sincronizar(sincronizar); });
  Required(sync_service, "URLSERV", sincronizar.url, "the service's address");
  Required(sync_service, "IDCliente", sincronizar.cliente, "");
  Required(sync_service, "IDUsuario", sincronizar.usuario, "");
  sync_service
      ->add_option("--paquetes", sincronizar.paquetes, "fetch the answer in packets of this size")
      ->type_name("TAMANO");
  // The leading ! makes --no-digest set digests to false. When the flag is left out, digests keeps
  // the value the request starts with.
  sync_service->add_flag("!--no-digest", sincronizar.digests,
                         "leave out each entry's sha256, to time the call alone");
  verbosity(sync_service);

  std::string cliente, usuario;
  CLI::App* sync = commands.Add("sync", "Run the synchronization worker for an installation.",
                                [&] { tool::Sync(folder, cliente, usuario); });
  Required(sync, "FOLDER", folder, "the installation folder");
  // These are options rather than positionals, yet still required; the last argument sets N as
  // their usage label.
  Required(sync, "--cliente", cliente, "IDCliente", "N");
  Required(sync, "--usuario", usuario, "IDUsuario", "N");
  verbosity(sync);

  std::string file;
  std::optional<std::string> installation;
  CLI::App* verify = commands.Add(
      "verify", "Print a program file's signer and key pin, and whether an installation takes it.",
      [&] { tool::Verify(file, installation); });
  Required(verify, "FILE", file, "the program file");
  // FOLDER is an optional positional. When it is absent, Verify gets std::nullopt and reports only
  // the signature.
  verify->add_option("FOLDER", installation, "the installation whose pinned publishers it meets");

  int lines = 20;
  CLI::App* log = commands.Add("log", "Print where the launcher's log is, and its last lines.",
                               [&] { tool::Log(static_cast<std::size_t>(lines)); });
  // The default of 20 is shown in the help through capture_default_str.
  log->add_option("-n,--lines", lines, "how many lines to print")
      ->capture_default_str()
      ->check(CLI::Validator(
          [](std::string& text) {
            // Accepts only a nonempty run of ASCII digits, so "-3" or "1e3" gets this message
            // before CLI::Range checks 0 to 1000000. An empty returned string means the value is
            // accepted.
            return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos
                       ? std::string()
                       : "wants a number, not \"" + text + "\"";
          },
          "", "number"))
      ->check(CLI::Range(0, 1000000))
      ->type_name("N");

  // A first word that names no command is said as git says it, rather than as a missing one.
  const auto names = [&](CLI::App* command) { return command->check_name(argv[1]); };
  // Applies only when the first word is not an option and matches no command. For example,
  // "xamu-tool dcotor x" prints "'dcotor' is not a command" and exits 2. The argc test keeps
  // argv[1] in bounds.
  if (argc > 1 && argv[1][0] != '-' && app.get_subcommands(names).empty()) {
    std::fprintf(stderr, "xamu-tool: '%s' is not a command. See 'xamu-tool --help'.\n",
                 OneLine(argv[1]).c_str());
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // CLI11 reports --help and --version by throwing CLI::Success; app.exit prints the text and
    // gives its exit code.
    return app.exit(e);  // --help or --version, on standard output
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "xamu-tool: %s\n", OneLine(e.what()).c_str());
    // The hint names the command reached before the error, as in "xamu-tool sync --help", or the
    // tool alone when no command was reached.
    const CLI::App* command = app.get_subcommands().empty() ? &app : app.get_subcommands().front();
    std::fprintf(stderr, "Run '%s --help' for usage.\n",
                 command == &app ? "xamu-tool" : ("xamu-tool " + command->get_name()).c_str());
    return 2;
  }
  try {
    // Tracing is registered before the command runs, so its first request is already reported.
    if (verbose) tool::PrintHttpExchanges();
    commands.Run();
    // A failed flush, such as a full disk or a closed pipe, turns success into exit code 1, so a
    // cut-off result is not taken for a whole one.
    return std::fflush(stdout) == 0 ? 0 : 1;
  } catch (const tool::ExitCode& e) {
    std::fflush(stdout);
    return e.code;
  } catch (const tool::UsageError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "xamu-tool: %s\nRun 'xamu-tool %s --help' for usage.\n",
                 OneLine(e.what()).c_str(), app.get_subcommands().front()->get_name().c_str());
    return 2;
  } catch (const xamu::Error& e) {
    // Standard output is flushed before the error is written, so earlier results appear before it.
    // The error's kind precedes its message, and the exit code is 1.
    std::fflush(stdout);
    std::fprintf(stderr, "xamu-tool: %s: %s\n", e.Kind().c_str(), OneLine(e.what()).c_str());
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "xamu-tool: %s\n", OneLine(e.what()).c_str());
  }
  return 1;
}

// The dev server as a program: serves one ready-made or file script to each client that connects,
// or, in play mode, answers like a small real server on several loopback addresses.
//
//   devserver [--script NAME | --file PATH] [--address 127.0.0.x] [--port N] [--once] [--list]
//             [--log PATH]
//   devserver --play [--address 127.0.0.x]... [--port N] [--hold-select MS] [--morvane-spins NAMES]
//             [--log PATH]

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include "DevServer.h"
#include "PlayMorvane.h"
#include "PlayServer.h"
#include "ReadyScripts.h"
#include "ScriptText.h"

namespace {

// Goes to stderr; every caller then exits with 2.
void Usage()
{
    std::cerr
        << "usage: devserver [--script NAME | --file PATH] [--address 127.0.0.x] [--port N] "
           "[--once] [--list]\n"
           "                 [--log PATH]\n"
           "       devserver --play [--address 127.0.0.x]... [--port N] [--hold-select MS]\n"
           "                        [--morvane-spins NAMES] [--log PATH]\n"
           "  --play         answer like a small server (any ID and password) until stopped;\n"
           "                 on 127.0.0.1 .. 127.0.0.5 unless addresses are given\n"
           "  --hold-select MS  in play mode, hold each machine selection's answer this long\n"
           "  --morvane-spins NAMES  in play mode, serve Morvane spins in this order, e.g.\n"
           "                 \"small win,loss\" (names as the log shows them), then again\n"
           "  --script NAME  a ready-made script (default: login; --list shows them)\n"
           "  --file PATH    a script in the text format of tools/devserver/README.md\n"
           "  --address A    a loopback address to listen on (default 127.0.0.1)\n"
           "  --port N       the port (default 10912; 0 picks a free one)\n"
           "  --once         serve one connection, then exit with 0 when the script passed\n"
           "  --log PATH     write the log there (emptied first) once listening; the terminal\n"
           "                 gets only the line that says it listens; a server that cannot\n"
           "                 listen leaves the file alone\n";
}

// Where the log goes: the terminal, or a file opened only once the server listens, so that a
// second server that finds its port taken leaves the running one's log alone.
class LogOutput {
public:
    // An empty path means the log goes to the terminal.
    explicit LogOutput(std::string path) : m_path(std::move(path)) {}
    // False, after saying so, when the file cannot be written.
    bool Open()
    {
        // With no file there is nothing to open, so this succeeds.
        if (m_path.empty())
            return true;
        // trunc empties the file, so each run starts a fresh log.
        m_file.open(m_path, std::ios::binary | std::ios::trunc);
        if (!m_file)
            std::cerr << "devserver: cannot write the log " << m_path << "\n";
        return static_cast<bool>(m_file);
    }
    void Line(const std::string& line)
    {
        (m_path.empty() ? std::cout : m_file) << line << std::endl;
    }
    // The line that says the server listens: also on the terminal, with the log's place.
    void Listening(const std::string& line)
    {
        // The log gets the line first; with a file, the terminal also gets it along with the
        // file's path.
        Line(line);
        if (!m_path.empty())
            std::cout << line << " (log: " << m_path << ")" << std::endl;
    }

private:
    std::string m_path;
    std::ofstream m_file;
};

std::optional<devserver::Script> LoadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "devserver: cannot read " << path << "\n";
        return std::nullopt;
    }
    // Reads the whole file through its buffer, so the parser sees the complete text at once.
    std::ostringstream text;
    text << file.rdbuf();
    std::string error;
    auto script = devserver::ParseScript(text.str(), error);
    if (!script)
        std::cerr << "devserver: " << path << ": " << error << "\n";
    else if (script->name.empty())
        script->name = path;
    return script;
}

// A whole decimal number from 0 to max; false, after saying what was bad, otherwise.
bool ParseNumber(const char* text, long max, const char* what, long& value)
{
    char* end = nullptr;
    // end == text means no digits; a nonzero *end means trailing text. For example, "80x" is
    // rejected, "-1" fails the range test, and leading spaces are accepted, as strtol skips them.
    value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > max) {
        std::cerr << "devserver: bad " << what << " " << text << "\n";
        return false;
    }
    return true;
}

// Serves until SIGINT or SIGTERM.
int RunPlay(std::vector<std::string> addresses, uint16_t port, uint32_t holdSelectMs,
            std::optional<std::vector<size_t>> morvaneOrder, LogOutput& log)
{
    if (addresses.empty())
        addresses = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    try {
        // The answers are set up before the server is built, because they are moved into it.
        devserver::PlayAnswers answers = devserver::DefaultPlayAnswers();
        if (holdSelectMs > 0)
            devserver::HoldMachineSelect(answers, holdSelectMs);
        if (morvaneOrder)
            devserver::ServeMorvaneSpinsInOrder(answers, std::move(*morvaneOrder));
        devserver::PlayServer server(addresses, port, std::move(answers));
        // The log opens only after the server is built, so a failure while building it throws
        // before the file is emptied.
        if (!log.Open())
            return 2;
        server.SetLog([&log](const std::string& line) { log.Line(line); });
        std::string listening = "play mode on";
        for (const std::string& a : addresses)
            listening += " " + a;
        // Port() reports the port actually in use, which matters when --port 0 picks a free one.
        log.Listening(listening + " port " + std::to_string(server.Port()));
        server.Start();
        boost::asio::io_context io;
        // This io_context only waits for the signal. The handler does nothing, and run returns
        // once the wait completes, because it has no other work.
        boost::asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([](const boost::system::error_code&, int) {});
        io.run();
        server.Stop();
        log.Line("stopped");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "devserver: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string scriptName = "login";
    std::string file;
    std::string address = "127.0.0.1";
    // Stays a long so that ParseNumber can range-check it before the narrowing cast to uint16_t.
    long port = devserver::kDefaultPort;
    bool once = false;
    bool play = false;
    long holdSelectMs = 0;
    std::optional<std::vector<size_t>> morvaneOrder;
    std::vector<std::string> playAddresses;
    std::string logPath;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last fails this test and falls through to Usage.
        const bool hasValue = i + 1 < argc;
        if (arg == "--script" && hasValue) {
            scriptName = argv[++i];
        } else if (arg == "--file" && hasValue) {
            file = argv[++i];
        } else if (arg == "--address" && hasValue) {
            // Every --address is collected for play mode, while script mode listens only on the
            // last one given.
            address = argv[++i];
            playAddresses.push_back(address);
        } else if (arg == "--play") {
            play = true;
        } else if (arg == "--port" && hasValue) {
            // 0 is allowed; it asks for a free port.
            if (!ParseNumber(argv[++i], 65535, "port", port))
                return 2;
        } else if (arg == "--hold-select" && hasValue) {
            // Capped at 600000 ms, that is ten minutes.
            if (!ParseNumber(argv[++i], 600000, "hold time", holdSelectMs))
                return 2;
        } else if (arg == "--morvane-spins" && hasValue) {
            std::string unknown;
            // On failure, MorvaneSpinOrder leaves the name it did not know in unknown.
            morvaneOrder = devserver::MorvaneSpinOrder(argv[++i], unknown);
            if (!morvaneOrder) {
                std::cerr << "devserver: no Morvane spin named '" << unknown << "'\n";
                return 2;
            }
        } else if (arg == "--log" && hasValue) {
            logPath = argv[++i];
        } else if (arg == "--once") {
            once = true;
        } else if (arg == "--list") {
            // --list prints the names and exits at once, before any later option is read.
            for (const std::string& name : devserver::ReadyScriptNames())
                std::cout << name << "\n";
            return 0;
        } else {
            Usage();
            return 2;
        }
    }

    LogOutput log(logPath);
    // Play mode ignores --script, --file and --once.
    if (play)
        return RunPlay(playAddresses, static_cast<uint16_t>(port),
                       static_cast<uint32_t>(holdSelectMs), std::move(morvaneOrder), log);

    std::optional<devserver::Script> script =
        file.empty() ? devserver::ReadyScript(scriptName) : LoadFile(file);
    if (!script) {
        // LoadFile has already printed its own error, so only a missing ready-made script needs a
        // message here.
        if (file.empty())
            std::cerr << "devserver: no script named '" << scriptName << "' (see --list)\n";
        return 2;
    }

    try {
        devserver::DevServer server(address, static_cast<uint16_t>(port));
        if (!log.Open())
            return 2;
        server.SetLog([&log](const std::string& line) { log.Line(line); });
        log.Listening("listening on " + server.Address() + ":" + std::to_string(server.Port()) +
                      " (script " + script->name + ")");
        // Serves one connection after another with the same script; only --once ends the loop,
        // with 0 when the script passed and 1 otherwise.
        for (;;) {
            const devserver::Outcome outcome = server.Run(*script);
            if (once)
                return outcome.ok ? 0 : 1;
        }
    } catch (const std::exception& e) {
        // Setup failures exit with 2, which sets them apart from a failed script's 1.
        std::cerr << "devserver: " << e.what() << "\n";
        return 2;
    }
}

/*
 * Runs a private PostgreSQL server for the tests, with its data, log and Unix socket in a scratch
 * folder under /tmp. Construction creates the cluster and starts the server; the first step that
 * fails leaves its reason in problem_, and NewDatabase then returns an empty URL instead of
 * connecting. The folder and port stay the same for the object's life, so URLs already handed out
 * work again after Restart. The destructor stops the server before it deletes the folder.
 */
#include "postgres_server.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace dbtest {

namespace fs = std::filesystem;

namespace {

constexpr uid_t NOBODY = 65534;
constexpr auto START_DEADLINE = std::chrono::seconds(60);

// A TCP port nothing listens on; the server takes it for the name of its socket only.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  // Port 0 in the zeroed address asks the kernel to choose a free port, and getsockname reads back
  // which one. If either call fails the result is 0.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// In the child: becomes nobody when the test runs as root, and dies with the test.
void BecomeServerUser() {
  if (geteuid() == 0) {
    // Groups have to go first, because after setuid the process no longer has the right to change
    // them. PostgreSQL refuses to run as root, hence the switch.
    if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(126);
  }
  // Linux clears this setting when the effective user changes, so it must follow setuid; it
  // survives the execv in Spawn.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// Returns in the parent at once with the child's pid; the child never returns. args[0] must be a
// full path, as execv does not search PATH. Exit code 126 means the user switch failed, 127 that
// the program could not be run.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& logFile) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  BecomeServerUser();
  const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (log >= 0) {
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// Gives the exit code, or -1 for a child ended by a signal; a wait interrupted by a signal is
// taken up again.
int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

PostgresServer::PostgresServer() {
  const std::string bin = POSTGRES_BIN;
  if (access((bin + "/postgres").c_str(), X_OK) != 0) {
    problem_ = "PostgreSQL 15 is not installed (scripts/setup installs postgresql-15)";
    return;
  }
  char name[] = "/tmp/kq3-postgres-XXXXXX";
  if (mkdtemp(name) == nullptr) {
    problem_ = "no scratch folder";
    return;
  }
  folder_ = name;
  chmod(folder_.c_str(), 0755);
  // The server's user has to create both server.log and the data folder in here.
  if (geteuid() == 0 && chown(folder_.c_str(), NOBODY, NOBODY) != 0) {
    problem_ = "cannot hand the scratch folder to nobody";
    return;
  }
  const fs::path log = folder_ / "server.log";
  const fs::path data = folder_ / "data";
  // The superuser kq3 and the trust setting match UrlFor, which names that user and carries no
  // password. Skipping the sync saves time on data that is thrown away.
  const pid_t init = Spawn({bin + "/initdb", "-D", data.string(), "-U", "kq3", "-A", "trust", "-E", "UTF8",
                            "--locale=C", "--no-sync", "--no-instructions"},
                           log);
  if (Wait(init) != 0) {
    problem_ = "initdb failed; see " + log.string();
    return;
  }
  port_ = FreePort();
  Start();
}

bool PostgresServer::Start() {
  const std::string bin = POSTGRES_BIN;
  const fs::path log = folder_ / "server.log";
  const fs::path data = folder_ / "data";
  // An empty listen_addresses turns TCP off, leaving the socket in the scratch folder as the only
  // way in. -F drops fsync.
  pid_ = Spawn({bin + "/postgres", "-D", data.string(), "-k", folder_.string(), "-p", std::to_string(port_), "-c",
                "listen_addresses=", "-F", "-c", "full_page_writes=off"},
               log);
  const std::string url = UrlFor("postgres");
  const auto deadline = std::chrono::steady_clock::now() + START_DEADLINE;
  // PQping is OK only once the server accepts connections; a missing socket or a server still
  // starting up both mean another round.
  while (PQping(url.c_str()) != PQPING_OK) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has already reaped the process, so its pid must not be signalled again by Restart
      // or the destructor. At the deadline below the pid is kept, because that server still has to
      // be stopped.
      pid_ = -1;
      problem_ = "the server stopped while starting; see " + log.string();
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      problem_ = "the server did not answer within a minute";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool PostgresServer::Restart() {
  if (pid_ <= 0) return false;
  kill(pid_, SIGINT);
  // The old server must be gone before the new one can take over the same data folder and socket.
  Wait(pid_);
  pid_ = -1;
  return Start();
}

// A stopped process does not act on SIGINT until it is continued, so thaw the server before
// Restart or destruction, which would otherwise wait on it.
void PostgresServer::Freeze(bool frozen) {
  if (pid_ <= 0) return;
  const int signal = frozen ? SIGSTOP : SIGCONT;
  // The sessions are the server's children; each answers its client on its own.
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The command name in parentheses may itself hold spaces or parentheses, so parsing starts
    // after the last one. From "812 (postgres) S 790 ..." this leaves "S 790 ...", giving state S
    // and parent 790. A process that ended meanwhile yields an empty line and is skipped.
    const size_t end = line.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream fields(line.substr(end + 2));
    char state = 0;
    pid_t parent = 0;
    fields >> state >> parent;
    if (parent == pid_) kill(static_cast<pid_t>(std::stol(name)), signal);
  }
  kill(pid_, signal);
}

// Returns an empty string on success, else the server's or the connection's message; rows of a
// query are dropped. A failed connection needs no check of its own, since PQexec then gives null,
// which PQresultStatus reports as a fatal error. The message is copied before PQfinish frees it.
std::string PostgresServer::Run(const std::string& database, const std::string& sql) {
  PGconn* connection = PQconnectdb(UrlFor(database).c_str());
  PGresult* result = PQexec(connection, sql.c_str());
  const ExecStatusType status = PQresultStatus(result);
  const std::string problem = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? "" : PQerrorMessage(connection);
  PQclear(result);
  PQfinish(connection);
  return problem;
}

PostgresServer::~PostgresServer() {
  if (pid_ > 0) {
    kill(pid_, SIGINT);  // fast shutdown: ends the sessions, writes nothing more than needed
    Wait(pid_);
  }
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

// The host is left out before the slash and given as a folder instead, which makes libpq use a
// Unix socket. Port 40123 means the file .s.PGSQL.40123 in that folder.
std::string PostgresServer::UrlFor(const std::string& database) const {
  return "postgresql://kq3@/" + database + "?host=" + folder_.string() + "&port=" + std::to_string(port_);
}

// Names must differ between calls on one server: creating a database twice fails, and the problem
// kept from it makes every later call return an empty string too.
std::string PostgresServer::NewDatabase(const std::string& name) {
  if (!problem_.empty()) return "";
  PGconn* connection = PQconnectdb(UrlFor("postgres").c_str());
  // The name is the test's own constant: an identifier, quoted.
  PGresult* result = PQexec(connection, ("CREATE DATABASE \"" + name + "\"").c_str());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) problem_ = PQerrorMessage(connection);
  PQclear(result);
  PQfinish(connection);
  return ok ? UrlFor(name) : "";
}

PostgresServer& SharedPostgres() {
  // Built on the first call and destroyed at normal program exit, so the cost of initdb is paid
  // once per test program.
  static PostgresServer server;
  return server;
}

}  // namespace dbtest

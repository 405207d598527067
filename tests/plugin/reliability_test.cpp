// Hostile inputs and faults around whole runs of searchreg-host: bad files
// are passed over, nothing hangs, the registry keeps what was committed,
// and no page is left half-written without a word.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <random>
#include <set>
#include <tuple>

#include <standin/temporaryfiles.h>

#include "HostRun.h"

namespace {

// Rows 0, 1 and 2 are the URL, comment and title of GoodSite's parameters, in that order; click 1
// presses OK, where click 2 would cancel.
const char* const fillAndOk =
    "select 0\ntype https://e.example.org/\nselect 1\ntype 紹介\nselect 2\ntype 題名\nclick 1\n";

// Its three parameters match the three rows that fillAndOk fills, so a site made here appears in
// Forms with 3 inputs.
std::string GoodSite(const std::string& name) {
  return Site(name, Param("url", "URL") + Param("comment", "紹介") + Param("title", "題名"));
}

// The site names and the number of inputs of each form on regist.htm.
std::vector<std::pair<std::string, int>> Forms(const std::string& page) {
  // Works on the text of the page rather than a parsed tree, so it depends on the exact spelling
  // and letter case of the tags that the plug-in writes.
  std::vector<std::pair<std::string, int>> forms;
  for (size_t at = page.find("<TD align=\"center\">"); at != std::string::npos;
       at = page.find("<TD align=\"center\">", at + 1)) {
    // 19 is the length of the cell's start tag searched for above, so start is the first character
    // of the site's name.
    size_t start = at + 19;
    size_t end = page.find_first_of("<", start);
    size_t form = page.find("<FORM", at);
    size_t formEnd = page.find("</FORM>", form);
    int inputs = 0;
    // A search that finds nothing gives npos, the largest size_t, which is never below formEnd, so
    // the loop ends there too.
    for (size_t input = page.find("<INPUT", form); input < formEnd; input = page.find("<INPUT", input + 1)) ++inputs;
    // Four INPUT tags give 3. A centred cell with no form after it would give -1, which no
    // expected list contains.
    forms.emplace_back(page.substr(start, end - start), inputs - 1);  // the image button aside
  }
  return forms;
}

// A file that opens but whose read fails (EINVAL, EIO), or empty when this
// machine has none of these.
std::string FileWhoseReadFails() {
  // Which of these files fails to read depends on the machine and its kernel, so each is tried in
  // turn and the first that fails is taken.
  for (const char* path :
       {"/sys/class/net/lo/speed", "/sys/class/net/lo/duplex", "/sys/devices/system/cpu/power/autosuspend_delay_ms"}) {
    // O_NONBLOCK keeps the probe itself from hanging on open or read.
    int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) continue;
    char byte;
    // Only an error counts: a read that returns 0, the end of an empty file, does not make the
    // file suitable.
    bool fails = read(fd, &byte, 1) < 0;
    close(fd);
    if (fails) return path;
  }
  return "";
}

// A user and mount namespace of the test's own, held open by a child
// process: there a plain user mounts as root would, nothing mounted shows
// outside, and the host program runs as the test's user (root, mapped to
// itself alone, overrides permissions only on root's own files). The test
// sees the mounts through the child's root.
class OwnNamespace {
 public:
  // One mount to make in the namespace. The constructor carries them out in the order of its list,
  // and a refusal names the one that failed by its index.
  struct Mounting {
    std::filesystem::path where;
    std::string source;  // a file or folder bound at where; a tmpfs when empty
    std::string tmpfsOptions;
    bool readOnly = false;
  };
  // The options go to the kernel as they are; "size=128k" is how the tests get a file system that
  // is soon full.
  static Mounting Tmpfs(const std::filesystem::path& where, const std::string& options) {
    return {where, "", options, false};
  }
  // Binds the path onto itself: a read-only remount needs a mount point at that path, and an
  // ordinary folder is not one.
  static Mounting ReadOnly(const std::filesystem::path& where) { return {where, where.string(), "", true}; }
  static Mounting Bound(const std::string& source, const std::filesystem::path& where) {
    return {where, source, "", false};
  }

  // Forks the child that holds the namespace, then blocks until the child has reported. When the
  // constructor returns, either all mounts are in place or refusal_ says which step failed, so
  // callers test the object before using it.
  explicit OwnNamespace(const std::vector<Mounting>& mountings = {}) {
    // Everything the child writes is made here: it only makes system calls.
    const std::string uidMap = std::to_string(geteuid()) + " " + std::to_string(geteuid()) + " 1";
    // Each map line reads: id inside, id outside, how many. Group 1000 gives "1000 1000 1", so the
    // user keeps the same ids inside and every other id is unmapped.
    const std::string gidMap = std::to_string(getegid()) + " " + std::to_string(getegid()) + " 1";
    // Runs parallel to mountings. The flags are read before the fork because the child is to do
    // nothing but system calls.
    std::vector<unsigned long> remountFlags;
    for (const Mounting& m : mountings) {
      // A missing mount point is made as a folder. An existing one, such as a single template file
      // that is to be covered, is left as it is.
      if (!std::filesystem::exists(m.where)) std::filesystem::create_directories(m.where);
      remountFlags.push_back(LockedFlags(m.where));
    }
    // The child sends its result through report and then waits on hold, to which nothing is ever
    // written. O_CLOEXEC keeps both out of the programs the test starts; one that inherited hold's
    // write end would keep the child alive after the test let go.
    int report[2], hold[2];
    if (pipe2(report, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    child_ = fork();
    if (child_ == 0) {
      close(report[0]);
      // Without this the child would itself hold the write end open, and its read of hold would
      // never see the end of file.
      close(hold[1]);
      Failure failure = Enter(uidMap, gidMap, mountings, remountFlags);
      (void)!write(report[1], &failure, sizeof failure);
      char byte;
      // Blocks until the test closes its end of hold, when read returns 0. After a failed step
      // there is nothing to hold, and the child leaves at once.
      while (failure.step == allTaken && read(hold[0], &byte, 1) > 0) {
      }
      // _exit rather than exit: the child is a copy of the test program and must not run its exit
      // handlers or flush its copied output buffers.
      _exit(0);
    }
    // Leaves the child as the only writer, so that a child that dies without reporting ends the
    // read below instead of blocking it.
    close(report[1]);
    close(hold[0]);
    hold_ = hold[1];
    // The value that stands if no report arrives, which covers a failed fork as well: the refusal
    // then names the first step and no system error.
    Failure failure{starting, 0};
    (void)!read(report[0], &failure, sizeof failure);
    close(report[0]);
    // Indexed by step minus starting: unsharing is 2 and starting 1, so steps[1] is the text for
    // unshare. A new step needs its text at the matching place here.
    const char* const steps[] = {"start the process that holds it", "make it (unshare)", "map the test's user in it",
                                 "keep its mounts from the machine's"};
    if (failure.step >= mounting)
      refusal_ =
          "the test's own namespace does not let it mount on " + mountings[failure.step - mounting].where.string();
    else if (failure.step != allTaken)
      refusal_ = std::string("this machine does not let the test make a user and mount namespace of its own: cannot ") +
                 steps[failure.step - starting];
    // An error of 0 means that no errno came with the failure, so no cause is added.
    if (failure.error != 0) refusal_ += std::string(": ") + std::strerror(failure.error);
  }
  // Closing hold_ has to come first, as it is what lets the child end; waiting before it would
  // never return. With the child gone, the namespace and its mounts go too, once no other process
  // is in it.
  ~OwnNamespace() {
    close(hold_);
    // After a failed fork child_ is -1, which waitpid would take to mean any child of the test.
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  // A copy would close the same descriptor and wait for the same child twice.
  OwnNamespace(const OwnNamespace&) = delete;
  OwnNamespace& operator=(const OwnNamespace&) = delete;

  // True when no step was refused. The tests skip rather than fail when it is false, since whether
  // such a namespace may be made depends on the machine.
  explicit operator bool() const { return refusal_.empty(); }
  // Why there is no namespace, for the test's skip.
  const std::string& Refusal() const { return refusal_; }

  // A command line that runs args in the namespace, as the test's user.
  std::vector<std::string> Entering(std::vector<std::string> args) const {
    // nsenter joins the namespaces of the child, so the object has to outlive the run.
    // --preserve-credentials keeps the user's ids; without it nsenter would switch to id 0, which
    // is not mapped unless the test runs as root.
    args.insert(args.begin(), {"/usr/bin/nsenter", "--target", std::to_string(child_), "--user", "--mount",
                               "--preserve-credentials"});
    return args;
  }

  // A path of the namespace as the test reaches it.
  std::filesystem::path Seen(const std::filesystem::path& path) const {
    // The path must be absolute, as it is appended as text: /tmp/a of child 42 becomes
    // /proc/42/root/tmp/a. The result is of use only while the child lives.
    return "/proc/" + std::to_string(child_) + "/root" + path.string();
  }

 private:
  // The steps of making the namespace, in order; the i-th mounting's is mounting + i.
  enum Step { allTaken, starting, unsharing, mapping, keeping, mounting };
  // Sent through the pipe as raw bytes, which is enough between a process and its fork. The step
  // is an int because a mounting's index is added to it.
  struct Failure {
    int step;
    int error;
  };

  // A bind mount keeps the flags of the mount it is bound from, which a
  // namespace of a user's own may not drop.
  static unsigned long LockedFlags(const std::filesystem::path& where) {
    // Zeroed first, so a failed statvfs gives no flags.
    struct statvfs info {};
    statvfs(where.c_str(), &info);
    // statvfs and mount have separate sets of constants, so each flag is translated by its pair
    // instead of being passed on.
    const std::pair<unsigned long, unsigned long> kept[] = {{ST_NOSUID, MS_NOSUID},         {ST_NODEV, MS_NODEV},
                                                            {ST_NOEXEC, MS_NOEXEC},         {ST_NOATIME, MS_NOATIME},
                                                            {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    unsigned long flags = 0;
    for (const auto& [statFlag, mountFlag] : kept)
      if (info.f_flag & statFlag) flags |= mountFlag;
    return flags;
  }

  // Sends the text in one write and counts a short write as a failure: the kernel takes an id map
  // as a whole and only once.
  static bool WriteAll(const char* file, const std::string& text) {
    int fd = open(file, O_WRONLY | O_CLOEXEC);
    bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) close(fd);
    return written;
  }

  // Runs in the child. The steps depend on each other in this order, and the first that fails ends
  // the sequence with its errno.
  static Failure Enter(const std::string& uidMap, const std::string& gidMap, const std::vector<Mounting>& mountings,
                       const std::vector<unsigned long>& remountFlags) {
    // Both are asked for in one call: the new user namespace is what gives a plain user the right
    // to a new mount namespace.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return {unsharing, errno};
    // An unprivileged process may write gid_map only after setgroups has been denied, so that file
    // comes first.
    if (!WriteAll("/proc/self/setgroups", "deny") || !WriteAll("/proc/self/uid_map", uidMap) ||
        !WriteAll("/proc/self/gid_map", gidMap))
      return {mapping, errno};
    // Made private all the way down before anything is mounted, so that no later mount spreads out
    // of the namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return {keeping, errno};
    for (size_t i = 0; i < mountings.size(); ++i) {
      const Mounting& m = mountings[i];
      bool mounted = m.source.empty()
                         ? mount("tmpfs", m.where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, m.tmpfsOptions.c_str()) == 0
                         : mount(m.source.c_str(), m.where.c_str(), nullptr, MS_BIND, nullptr) == 0;
      // The kernel ignores MS_RDONLY on the call that makes a bind mount, so a second call, a
      // remount, applies it. That call has to repeat the flags inherited from the original mount,
      // or it would be refused as an attempt to drop them.
      if (mounted && m.readOnly)
        mounted =
            mount(nullptr, m.where.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | remountFlags[i], nullptr) == 0;
      // mounting is 5, so a failure of the second entry is sent as 6, and the constructor gets
      // back to index 1 by subtracting.
      if (!mounted) return {mounting + static_cast<int>(i), errno};
    }
    return {allTaken, 0};
  }

  // The process whose namespaces Entering joins and whose root Seen goes through.
  pid_t child_ = -1;
  // The write end of the hold pipe: while it is open, the child stays.
  int hold_ = -1;
  // Empty means that the namespace stands; operator bool reads nothing else.
  std::string refusal_;
};

// A program on a terminal of its own, which the test types into.
class Terminal {
 public:
  // forkpty makes the new terminal the child's standard input, output and error as well as its
  // controlling terminal. The size is fixed at 24 rows by 80 columns so that the layout does not
  // depend on where the tests run. args[0] must be a path, as execv does not search PATH.
  explicit Terminal(const std::vector<std::string>& args) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      std::vector<char*> argv;
      // execv wants pointers to non-const characters but does not change them. They point into
      // args, which stays in place until execv takes over.
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      setenv("TERM", "xterm", 1);
      execv(argv[0], argv.data());
      // Reached only when execv failed; Wait then returns 127.
      _exit(127);
    }
  }
  // A test that ended early on an ASSERT still has its program ended and reaped here; after an
  // explicit Wait, pid_ is 0 and nothing is left to do.
  ~Terminal() {
    if (pid_ > 0) Wait();
  }

  // The keys are sent as a keyboard would send them: "\r" is Enter, "\t" Tab and "\x1b" Escape.
  void Type(const std::string& keys) { (void)!write(master_, keys.data(), keys.size()); }
  void Signal(int signal) const { kill(pid_, signal); }
  // The terminal's settings as the program left them, once it has ended.
  const termios& SettingsLeft() const { return left_; }

  // Reads what the program shows until text has appeared; false when it has
  // not within 20 seconds or the program ended.
  bool Shows(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The search covers everything shown since the start, so text that appeared earlier is found
    // at once. To wait for something new, the test has to ask for a text not yet shown. Reading in
    // steps of 100 ms lets the deadline be checked while the program is silent.
    while (shown_.find(text) == std::string::npos)
      if (std::chrono::steady_clock::now() > deadline || ReadSome(100) < 0) return false;
    return true;
  }

  // What the program has written to the terminal so far, escape sequences and all.
  const std::string& Shown() const { return shown_; }

  // Lets the program end, reading what it still shows; its exit status. A
  // program silent for 20 seconds, or still there 20 seconds after its
  // terminal closed, is killed.
  int Wait() {
    // Each pause is timed by itself, so a program that keeps writing is read for as long as it
    // does. Both silence (0) and a closed terminal (-1) end the loop. Reading on also keeps the
    // program from blocking on a full terminal buffer while it ends.
    while (ReadSome(20000) > 0) {
    }
    // The terminal closes as the program exits, a moment before it can be
    // waited for.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    // WNOHANG makes each look return at once, so that the deadline can be enforced; a plain
    // waitpid would wait without limit.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        // After SIGKILL a blocking wait is short, and it is needed to reap the child and fill in
        // status.
        waitpid(pid_, &status, 0);
        break;
      }
      usleep(10000);
    }
    // Marks the child as reaped, so that the destructor does not wait again or signal a process id
    // that may since belong to another program.
    pid_ = 0;
    // Has to come before close, as the settings are read through the same descriptor.
    tcgetattr(master_, &left_);
    close(master_);
    // Follows the shell's convention: death by SIGTERM gives 143, and a program killed above for
    // silence gives 137. A program that exits with 143 of its own accord cannot be told from one
    // the signal ended.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  // The bytes read within timeoutMs: 0 when none came, -1 once the
  // program's side is closed.
  ssize_t ReadSome(int timeoutMs) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) == 0) return 0;
    char bytes[4096];
    ssize_t got = read(master_, bytes, sizeof bytes);
    // On Linux, reading the master side once the last program has closed the other side fails with
    // EIO instead of returning 0, so both count as the end.
    if (got <= 0) return -1;
    shown_.append(bytes, static_cast<size_t>(got));
    return got;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  std::string shown_;
  termios left_{};
};

// Starts a program with its output dropped; its process id.
pid_t StartQuietly(const std::vector<std::string>& args) {
  // The caller owns the process and has to wait for it. Standard input comes from /dev/null too,
  // so the program cannot take anything from the test's own terminal.
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// Waits up to 20 seconds for a file to appear.
bool Appears(const std::filesystem::path& file) {
  // 2000 looks, 10 ms apart, make the 20 seconds.
  for (int i = 0; i < 2000 && !std::filesystem::exists(file); ++i) usleep(10000);
  return std::filesystem::exists(file);
}

// The lines of a text, in order.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the newline and yields nothing after a final one: "a\nb\n" gives two lines, not
  // three.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Gives each test the smallest template that publishing works with: a start page, and a navigation
// page with a table to be replaced. Sites are added by the tests, since most of them are about
// which definition files load.
class Reliability : public HostRun {
 protected:
  void SetUp() override {
    folder_.Write("templates/index.htm", "<HTML><FRAMESET><FRAME name=result></FRAMESET></HTML>");
    folder_.Write("templates/navi.htm", "<HTML><BODY><TABLE><TR><TD>old</TD></TR></TABLE></BODY></HTML>");
  }

  // A run as Run makes it, in the test's own namespace.
  ProgramResult RunIn(const OwnNamespace& space, const std::string& script, std::vector<std::string> extra = {}) {
    // The folders and the script are written from outside. The namespace shows the same files,
    // apart from the places a test has mounted over.
    std::filesystem::create_directories(folder_ / "templates/data");
    std::vector<std::string> args = Arguments(folder_.Write("script.txt", script));
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(space.Entering(args));
  }
};

// Puts every kind of bad definition file among a few good ones and checks three things of one run:
// that it ends in time, that exactly the usable sites appear in the page, and that nothing from
// outside the folder gets into the output.
TEST_F(Reliability, HostileDefinitionFilesArePassedOverInBoundedTime) {
  std::filesystem::path secret = folder_.Write("secret.txt", "TOP-SECRET-CONTENT");
  std::string data = "templates/data/";
  AddSite("good-1.xml", GoodSite("良い一"));
  AddSite("good-2.xml", GoodSite("良い二"));
  // The fixed seed makes the same garbage in every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string garbage(64 * 1024, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  folder_.Write(data + "garbage.xml", garbage);
  folder_.Write(data + "huge.xml", std::string(50 * 1024 * 1024, 'x'));
  std::string deep;
  // 100,000 elements, one inside the other and none closed: a parser or tree walk that recursed
  // for each level could run out of stack.
  for (int i = 0; i < 100000; ++i) deep += "<searchregist>";
  folder_.Write(data + "deep.xml", "<wrapper>" + deep);
  folder_.Write(
      data + "bad-bytes.xml",
      Site("不正な\xff\xfe文字", Param("url", "URL") + Param("comment", "紹介\x80\xc3") + Param("title", "題名")));
  // The length is given because "\0" without it would make an empty string. The rest of the file
  // is a valid site, so the leading NUL alone has to be what keeps it off the page.
  folder_.Write(data + "nul.xml", std::string("\0", 1) + GoodSite("NUL"));
  // Asks for the content of the secret file in each place a definition has text: the name, the
  // address, and a parameter's value and label.
  folder_.Write(data + "xxe.xml", "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY leak SYSTEM \"file://" +
                                      secret.string() +
                                      "\">]><searchregist><name>&leak;</name><cgiurl href=\"&leak;\"/>"
                                      "<paramlist><param name=\"url\" value=\"&leak;\">&leak;</param></paramlist>"
                                      "</searchregist>");
  std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY e0 \"ha\">";
  // Each level refers ten times to the one below, so e1 holds 10 copies of the text, e2 100, and
  // e20 would hold 10 to the 20th.
  for (int level = 1; level <= 20; ++level) {
    bomb += "<!ENTITY e" + std::to_string(level) + " \"";
    for (int k = 0; k < 10; ++k) bomb += "&e" + std::to_string(level - 1) + ";";
    bomb += "\">";
  }
  folder_.Write(data + "bomb.xml", bomb + "]><wrapper>&e20;</wrapper>");
  // Opening a FIFO for reading blocks until someone writes to it, so a run that merely opened this
  // one would hang.
  ASSERT_EQ(mkfifo((folder_ / data / "x.xml").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder_ / "missing.xml", folder_ / data / "dangling.xml");
  // A link to itself: following it ends in an error, never in a file.
  std::filesystem::create_symlink("loop.xml", folder_ / data / "loop.xml");
  std::filesystem::create_directory(folder_ / data / "y.xml");
  // 251 letters and ".xml" make 255 bytes, the longest file name that common Linux file systems
  // take; it has to load like any other.
  AddSite(std::string(251, 'n') + ".xml", GoodSite("長い名前"));
  // Even numbers hold a well-formed document with the wrong root, odd ones nothing at all, so both
  // ways of passing over a file are taken 5,000 times.
  for (int i = 0; i < 10000; ++i) folder_.Write(data + "small-" + std::to_string(i) + ".xml", i % 2 ? "" : "<x/>");

  auto started = std::chrono::steady_clock::now();
  ProgramResult run = Run(fillAndOk);
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_LT(seconds, 60.0);
  std::string page = ReadFile(folder_ / "out/regist.htm");
  // The sites come in the order of their file names. In the first, each invalid byte has become
  // U+FFFD. The last, with no name and one input, is xxe.xml: it still loads, but its entity has
  // expanded to nothing.
  EXPECT_EQ(Forms(page),
            (std::vector<std::pair<std::string, int>>{
                {"不正な\xef\xbf\xbd\xef\xbf\xbd文字", 3}, {"良い一", 3}, {"良い二", 3}, {"長い名前", 3}, {"", 1}}));
  for (const char* file : {"out/regist.htm", "out/navi.htm"})
    EXPECT_EQ(ReadFile(folder_ / file).find("TOP-SECRET"), std::string::npos) << file;
  EXPECT_EQ(run.out.find("TOP-SECRET"), std::string::npos);
}

// libxml2 does not bound what references to one large entity add when no
// tree of its own is built: 20,000 references to 100 KB would be 2 GB.
TEST_F(Reliability, ADefinitionFileOfEntityReferencesPastTheBoundIsPassedOver) {
  // A good site beside the flood shows that passing over one file does not cost the others.
  AddSite("a.xml", GoodSite("前"));
  std::string flood = "<?xml version=\"1.0\"?><!DOCTYPE searchregist [<!ENTITY big \"" + std::string(100 * 1024, 'x') +
                      "\">]><searchregist><name>";
  for (int i = 0; i < 20000; ++i) flood += "&big;";
  folder_.Write("templates/data/flood.xml", flood + "</name></searchregist>");
  ProgramResult run = Run(fillAndOk, {"--verbose"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Both lines are expected: the parser's word on why it stopped, then the loader's, which finds
  // no root element in what came of it.
  EXPECT_NE(run.err.find("entity references expand the document past "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("/templates/data/flood.xml: passed over: no searchregist root\n"), std::string::npos)
      << run.err;
  EXPECT_EQ(Forms(ReadFile(folder_ / "out/regist.htm")), (std::vector<std::pair<std::string, int>>{{"前", 3}}));
}

TEST_F(Reliability, ADefinitionFileWhoseReadFailsIsPassedOver) {
  std::string unreadable = FileWhoseReadFails();
  if (unreadable.empty()) GTEST_SKIP() << "this machine has no file whose read fails after it opened";
  AddSite("a.xml", GoodSite("前"));
  // A link gives the unreadable file a name ending in .xml. It sorts between a.xml and c.xml, so
  // finding c's site on the page shows that loading went on after the failure.
  std::filesystem::create_symlink(unreadable, folder_ / "templates/data/b.xml");
  AddSite("c.xml", GoodSite("後"));
  ProgramResult run = Run(fillAndOk, {"--verbose"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("/templates/data/b.xml: passed over: cannot be read\n"), std::string::npos) << run.err;
  EXPECT_EQ(Forms(ReadFile(folder_ / "out/regist.htm")),
            (std::vector<std::pair<std::string, int>>{{"前", 3}, {"後", 3}}));
}

// For each page the run has to end in time with status 0, write the row with the entered URL, and
// leave none of the page's own tables.
TEST_F(Reliability, HostileNavigationPagesAreRewrittenOrLeftWithoutHarm) {
  AddSite("good.xml", GoodSite("良い"));
  std::mt19937 random(11);
  std::string binary(1024 * 1024, '\0');
  for (char& c : binary) c = static_cast<char>(random());
  std::string tables;
  // None of these tables is closed, so each is nested in the cell of the one before.
  for (int i = 0; i < 100000; ++i) tables += "<TABLE><TR><TD>";
  const std::pair<const char*, std::string> pages[] = {
      {"binary", binary},
      {"huge", "<HTML><BODY><P>" + std::string(50 * 1024 * 1024, 'y') + "</P></BODY></HTML>"},
      {"100,000 nested tables", "<HTML><BODY>" + tables + "</BODY></HTML>"},
  };
  for (const auto& [what, navi] : pages) {
    SCOPED_TRACE(what);
    folder_.Write("templates/navi.htm", navi);
    auto started = std::chrono::steady_clock::now();
    ProgramResult run = Run(fillAndOk);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 60.0);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string written = ReadFile(folder_ / "out/navi.htm");
    // Searching for the finished row shows that the summary was written even where the template
    // page gave nothing sensible to rewrite.
    EXPECT_NE(written.find("<TD width=\"150\">URL</TD><TD>https://e.example.org/</TD>"), std::string::npos);
    EXPECT_EQ(written.find("<TABLE><TR>"), std::string::npos);  // no table of the page is left
  }
}

TEST_F(Reliability, OutputFolderThatTakesNoFiles) {
  AddSite("good.xml", GoodSite("良い"));
  // The output folder does not exist yet; OwnNamespace makes it and then binds it read-only. The
  // test stands for a folder that is there but takes no files.
  OwnNamespace space({OwnNamespace::ReadOnly(folder_ / "out")});
  if (!space) GTEST_SKIP() << space.Refusal();
  ProgramResult run = RunIn(space, fillAndOk);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "searchreg-host: cannot write to the output folder " + (folder_ / "out").string() +
                         ": Read-only file system\n");
}

TEST_F(Reliability, AFullFileSystemIsReportedAndLeavesTheOldPages) {
  // The hidden parameter's default of 200 KB makes the generated page larger than the 128 KB file
  // system below, while the small files still fit.
  AddSite("good.xml",
          Site("良い", Param("url", "URL") + Param("comment", "紹介") + Param("title", "題名") +
                           Param("pad", "P", "hidden=\"yes\" default=\"" + std::string(200 * 1024, 'p') + "\"")));
  OwnNamespace space({OwnNamespace::Tmpfs(folder_ / "out", "size=128k")});
  if (!space) GTEST_SKIP() << space.Refusal();
  std::filesystem::path page = space.Seen(folder_ / "out/regist.htm");
  // The stream is a temporary, closed at the end of the statement, so the old page is on the file
  // system before the run starts.
  std::ofstream(page) << "<HTML>the previous page</HTML>";
  ProgramResult run = RunIn(space, fillAndOk);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "searchreg-host: " + (folder_ / "out/regist.htm").string() + ": the disk is full\n");
  // The old page is whole, not cut short: the new one must not have been written over it in place.
  EXPECT_EQ(ReadFile(page), "<HTML>the previous page</HTML>");
  // The values are remembered although publishing failed, so the two outcomes are independent.
  EXPECT_EQ(Remembered().at("url"), "https://e.example.org/");
}

TEST_F(Reliability, RegistryThatCannotTakeTheValues) {
  AddSite("good.xml", GoodSite("良い"));
  Remember({{"url", "https://old.example.org/"}});

  // Another process holds the store's write lock longer than the host waits.
  int ready[2];
  // The pipe tells the test when the lock is held; without it the run could start before the other
  // process had got that far.
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(registry_.c_str(), &db);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait until the first
    // write. Readers are not kept out.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    (void)!write(ready[1], "x", 1);
    // Longer than the host waits, but bounded, so the process does not linger if the test ends
    // early. Normally it is killed below.
    sleep(30);
    _exit(0);
  }
  char signal;
  // Blocks until the holder has written its byte, after the lock was taken.
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  ProgramResult locked = Run(fillAndOk);
  // The system drops a dead process's file locks, and the unfinished transaction never took
  // effect, so the store can be read again below.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(locked.status, 1);
  EXPECT_NE(locked.err.find("searchreg-host: the values entered were not remembered: "), std::string::npos)
      << locked.err;
  EXPECT_NE(locked.err.find("database is locked"), std::string::npos) << locked.err;
  EXPECT_EQ(Remembered().at("url"), "https://old.example.org/");
  EXPECT_TRUE(std::filesystem::exists(folder_ / "out/regist.htm"));  // publishing went on

  // Replaces the store with plain text. The run must report it and leave the bytes alone, as the
  // file may be something the user named by mistake.
  folder_.Write("registry.sqlite3", "not a database, a user's notes");
  ProgramResult garbage = Run(fillAndOk);
  EXPECT_EQ(garbage.status, 1);
  EXPECT_NE(garbage.err.find("file is not a database"), std::string::npos) << garbage.err;
  EXPECT_EQ(ReadFile(registry_), "not a database, a user's notes");
}

// The registry cannot take anything, as in the test before, but the run ends with Cancel: status 0
// and no complaint, because nothing the user asked to keep was lost.
TEST_F(Reliability, CancelAfterAnOkThatWasRefusedIsNoFailure) {
  AddSite("good.xml", GoodSite("良い"));
  folder_.Write("registry.sqlite3", "not a database, a user's notes");
  // The comment is missing: OK shows a message, and the dialog stays.
  ProgramResult run = Run("select 0\ntype https://e.example.org/\nclick 1\nclick 2\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Messages(run.out), (std::vector<std::string>{"「紹介」が入力されていません。"}));
  EXPECT_EQ(ReadFile(registry_), "not a database, a user's notes");
}

// The first run still has its message open while the second stores its values. The second must not
// find the store locked, and cancelling the first afterwards must not put its older values back.
TEST_F(Reliability, ASecondRunPressingOkWhileTheFirstShowsAMessageKeepsItsValues) {
  AddSite("good.xml", GoodSite("良い"));
  Terminal first({HOST_PROGRAM, "--plugin", PLUGIN_PATH, "--template", (folder_ / "templates").string(), "--output",
                  (folder_ / "first").string(), "--registry", registry_.string(), "--ui", "tty", "--open-with", "",
                  "--url", "https://first.example.org/"});
  ASSERT_TRUE(first.Shows("検索サイト登録")) << first.Shown();
  // The URL was given on the command line and there is no comment, so OK is refused with a message
  // about the missing field.
  first.Type("\r");  // OK, with the comment missing
  ASSERT_TRUE(first.Shows("が入力されていません")) << first.Shown();
  ProgramResult second = Run(fillAndOk);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(Remembered(), (std::map<std::string, std::string>{
                              {"url", "https://e.example.org/"}, {"comment", "紹介"}, {"title", "題名"}}));
  first.Type("\r\x1b");  // closes the message, then cancels
  EXPECT_EQ(first.Wait(), 0);
}

// Runs the host from three folders with the bare name searchreg.so: one holding a copy, one empty,
// and one holding a module that loads but has no dialog.
TEST_F(Reliability, APlugInNamedWithoutAFolderIsTheFileInTheWorkingFolder) {
  AddSite("good.xml", GoodSite("良い"));
  std::filesystem::create_directories(folder_ / "empty");
  std::filesystem::create_directories(folder_ / "copy");
  std::filesystem::copy_file(PLUGIN_PATH, folder_ / "copy/searchreg.so");
  // A module without its resources loads, but has no dialog to show.
  std::filesystem::create_directories(folder_ / "stripped");
  // Renaming the section leaves the code loadable while its resources can no longer be found under
  // their section name.
  ASSERT_EQ(std::system(("objcopy --rename-section .rsrc=.unread '" + std::string(PLUGIN_PATH) + "' '" +
                         (folder_ / "stripped/searchreg.so").string() + "'")
                            .c_str()),
            0);
  std::vector<std::string> args = Arguments(folder_.Write("script.txt", "dump\nclick 2\n"));
  // The element after "--plugin", which holds the full path until it is replaced here.
  args[2] = "searchreg.so";
  auto runIn = [&](const char* folder) {
    // exec puts the host in the shell's place, so the status that comes back is the host's own.
    // The single quotes keep paths with spaces whole.
    std::string script = "cd '" + (folder_ / folder).string() + "' && exec";
    for (const std::string& arg : args) script += " '" + arg + "'";
    return RunProgram({"/bin/sh", "-c", script});
  };
  ProgramResult copied = runIn("copy");
  EXPECT_EQ(copied.status, 0) << copied.err;
  EXPECT_NE(copied.out.find("dialog\t検索サイト登録\n"), std::string::npos) << copied.out;
  ProgramResult none = runIn("empty");
  EXPECT_EQ(none.status, 1);
  // The message names the full path in the working folder, which shows that the bare name was not
  // left to the loader's library search path.
  EXPECT_EQ(none.err, "searchreg-host: cannot load the plug-in: " + (folder_ / "empty/searchreg.so").string() +
                          ": cannot open shared object file: No such file or directory\n");
  ProgramResult stripped = runIn("stripped");
  EXPECT_EQ(stripped.status, 1);
  EXPECT_EQ(stripped.err,
            "searchreg-host: the dialog could not be created: its template is not among the plug-in's resources\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out"));
}

TEST_F(Reliability, ARegistryThatIsNotARegularFileIsRefusedBeforeTheDialog) {
  AddSite("good.xml", GoodSite("良い"));
  // Kept apart because registry_ is pointed at each case's path inside the loop.
  const std::filesystem::path store = registry_;
  // Each case has a label, the path given as the registry, and a function that makes what stands
  // there. The lambdas capture nothing, which is what lets them convert to plain function
  // pointers. The last makes nothing: its trailing slash alone says that it is a folder.
  const std::tuple<const char*, std::filesystem::path, void (*)(const std::filesystem::path&)> cases[] = {
      {"a FIFO", store, [](const std::filesystem::path& path) { mkfifo(path.c_str(), 0600); }},
      {"a folder", store, [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
      {"a folder yet to be made", folder_ / "new/", [](const std::filesystem::path&) {}},
  };
  for (const auto& [what, path, make] : cases) {
    SCOPED_TRACE(what);
    // Clears what the case before put there; mkfifo would fail on a name already taken.
    std::filesystem::remove_all(store);
    make(path);
    registry_ = path;
    std::vector<std::string> args = Arguments(folder_.Write("script.txt", fillAndOk));
    // timeout ends with status 124 when it has to stop the program, which the check for status 1
    // then catches. Opening a FIFO is where such a hang would come from.
    args.insert(args.begin(), {"/usr/bin/timeout", "20"});  // a run that hangs fails here
    ProgramResult run = RunProgram(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "searchreg-host: the registry " + path.string() + " is not a regular file\n");
    // Empty output and no output folder show that the refusal came before the dialog ran.
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out"));
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "new"));
}

TEST_F(Reliability, RegistryOnAReadOnlyFolder) {
  AddSite("good.xml", GoodSite("良い"));
  std::filesystem::path store = folder_ / "store";
  std::filesystem::create_directories(store);
  registry_ = store / "registry.sqlite3";
  // Stored before the folder becomes read-only, so there is an old value that could be damaged.
  Remember({{"url", "https://old.example.org/"}});
  std::string before = ReadFile(registry_);
  // The whole folder is covered, not just the file, because SQLite also needs to create its
  // journal beside the database.
  OwnNamespace space({OwnNamespace::ReadOnly(store)});
  if (!space) GTEST_SKIP() << space.Refusal();
  ProgramResult run = RunIn(space, fillAndOk);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("the values entered were not remembered"), std::string::npos) << run.err;
  // Compared byte for byte, so even a change that left the values readable would show.
  EXPECT_EQ(ReadFile(registry_), before);
}

// Each round types values that share the round's number and kills the run after a random delay.
// Whatever moment is hit, the store must hold values of a single round and the pages must not be
// cut short.
TEST_F(Reliability, KilledAtRandomPointsOfOkLeavesWholeValuesAndWholePages) {
  AddSite("good.xml", GoodSite("良い"));
  // The starting values follow the same pattern, with 0 for the round, so the check below holds
  // even if the first kill comes before anything is stored.
  Remember({{"url", "u0"}, {"comment", "c0"}, {"title", "t0"}});
  // The fixed seed repeats the delays, not the places where the kills land, which depend on the
  // speed of the machine.
  std::mt19937 random(3);
  for (int round = 1; round <= 12; ++round) {
    SCOPED_TRACE(round);
    std::string n = std::to_string(round);
    std::filesystem::path script = folder_.Write(
        "kill.txt", "select 0\ntype u" + n + "\nselect 1\ntype c" + n + "\nselect 2\ntype t" + n + "\nclick 1\n");
    std::vector<std::string> args = Arguments(script);
    std::vector<char*> argv;
    // The pointers lead into args, which has to stay unchanged until the child has called execv.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // From 0 to 59,999 microseconds.
    usleep(static_cast<useconds_t>(random() % 60000));
    // SIGKILL cannot be caught, so the run gets no chance to tidy up; what it leaves has to be
    // valid as it stands.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    std::map<std::string, std::string> values = Remembered();
    // "u7" gives "7", and then the comment must be c7 and the title t7. A mix such as u7 with c6
    // would mean that the values had not been stored together.
    std::string suffix = values["url"].substr(1);
    EXPECT_EQ(values, (std::map<std::string, std::string>{
                          {"url", "u" + suffix}, {"comment", "c" + suffix}, {"title", "t" + suffix}}));
    // Each page is absent, the template's copy, or whole.
    for (const char* page : {"regist.htm", "navi.htm"}) {
      std::filesystem::path file = folder_ / "out" / page;
      if (!std::filesystem::exists(file) || ReadFile(file) == ReadFile(folder_ / "templates" / page)) continue;
      std::string bytes = ReadFile(file);
      // 9 is the length of "</HTML>" and its CR LF, the last thing a finished page holds.
      EXPECT_EQ(bytes.substr(bytes.size() - 9), "</HTML>\r\n") << page;
    }
  }
  // A run left to finish shows that nothing the killed ones left behind, such as a lock or a
  // journal, stands in the way.
  ProgramResult clean = Run(fillAndOk);
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(Remembered().at("url"), "https://e.example.org/");
}

TEST_F(Reliability, StaleTemporaryFilesAreRemovedBeforePublishing) {
  AddSite("good.xml", GoodSite("良い"));
  // Both have six letters or digits between the prefix and the suffix, the form that the run takes
  // for its own temporary files.
  const char* stale[] = {".searchreg-4k9JyO.tmp", ".searchreg-XRtGbe.tmp"};
  // Each misses that form in one way: no prefix, five characters, seven characters, something
  // after the suffix, or the random part at the end of another name. They could be the user's
  // files and have to stay.
  const char* kept[] = {"notes.tmp", ".searchreg-notes.tmp", ".searchreg-backup1.tmp", ".searchreg-4k9JyO.tmp.bak",
                        "navi.htm.4k9JyO"};
  for (const char* name : stale) folder_.Write(std::string("out/") + name, "<HTML>half a pa");
  for (const char* name : kept) folder_.Write(std::string("out/") + name, "the user's");
  ProgramResult run = Run(fillAndOk);
  EXPECT_EQ(run.status, 0) << run.err;
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder_ / "out"))
    left.insert(entry.path().filename().string());
  std::set<std::string> expected(std::begin(kept), std::end(kept));
  // The three files this template publishes: two copies and the generated page.
  expected.insert({"index.htm", "navi.htm", "regist.htm"});
  EXPECT_EQ(left, expected);
}

TEST_F(Reliability, OneRunAtATimePublishesIntoAFolder) {
  AddSite("good.xml", GoodSite("良い"));
  folder_.Write("out/regist.htm", "<HTML>the other run's page</HTML>");
  // A folder can be opened read-only and locked with flock. O_CLOEXEC keeps the descriptor from
  // the host, which would otherwise inherit the lock it is to be refused.
  int folder = open((folder_ / "out").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(folder, LOCK_EX), 0);  // as another run publishing there holds it
  // Its name has the form of a stale temporary file. It must survive, as the run may clear such
  // files only once it holds the folder.
  folder_.Write("out/.searchreg-AbC123.tmp", "the other run's page, being written");
  ProgramResult waited = Run(fillAndOk);
  // Closing the last descriptor releases the lock, so the second run can go ahead.
  close(folder);
  EXPECT_EQ(waited.status, 1);
  EXPECT_EQ(waited.err, "searchreg-host: another run is publishing into " + (folder_ / "out/").string() +
                            "; gave up after 5 seconds, nothing was published\n");
  // The dialog ended with OK, but there is no "open:" line: a page that was not published is not
  // shown.
  EXPECT_EQ(waited.out, "end\t1\n");
  EXPECT_EQ(ReadFile(folder_ / "out/regist.htm"), "<HTML>the other run's page</HTML>");
  EXPECT_TRUE(std::filesystem::exists(folder_ / "out/.searchreg-AbC123.tmp"));
  // Storing the values does not wait for the folder, so they are kept even though the run gave up
  // on publishing.
  EXPECT_EQ(Remembered().at("url"), "https://e.example.org/");

  ProgramResult after = Run(fillAndOk);
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_NE(ReadFile(folder_ / "out/regist.htm").find("e.example.org"), std::string::npos);
}

TEST_F(Reliability, ASignalWhileWaitingForTheFolderEndsTheRunBeforeItPublishes) {
  AddSite("good.xml", GoodSite("良い"));
  folder_.Write("out/regist.htm", "<HTML>the other run's page</HTML>");
  int folder = open((folder_ / "out").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(folder, LOCK_EX), 0);  // as another run publishing there holds it
  // The host runs on a terminal of its own so that the test can watch its output while it is still
  // running, which RunProgram, returning at the end, does not allow.
  Terminal run({HOST_PROGRAM, "--plugin", PLUGIN_PATH, "--template", (folder_ / "templates").string(), "--output",
                (folder_ / "out").string(), "--registry", registry_.string(), "--ui", "script", "--script",
                folder_.Write("ok.txt", fillAndOk).string(), "--open-with", ""});
  // Printed when the dialog has ended with OK; from here the run goes on towards the locked
  // folder.
  ASSERT_TRUE(run.Shows("end\t1")) << run.Shown();
  // Gives the run time to reach its wait for the lock. The pause after the signal lets it act on
  // the signal before the lock is released.
  usleep(200000);
  run.Signal(SIGTERM);
  usleep(300000);
  close(folder);  // a run still waiting would publish now
  EXPECT_EQ(run.Wait(), 128 + SIGTERM);
  EXPECT_NE(run.Shown().find("searchreg-host: nothing was published into " + (folder_ / "out/").string() +
                             ": SIGTERM came first"),
            std::string::npos)
      << run.Shown();
  // No start page is opened after a run that was stopped.
  EXPECT_EQ(run.Shown().find("open: "), std::string::npos) << run.Shown();
  EXPECT_EQ(ReadFile(folder_ / "out/regist.htm"), "<HTML>the other run's page</HTML>");
  EXPECT_EQ(Remembered().at("url"), "https://e.example.org/");
}

// The first run stays alive because its opener does. A second run into the same folder must not
// have to wait for it.
TEST_F(Reliability, TheFolderIsFreeWhileTheStartPageIsOpen) {
  AddSite("good.xml", GoodSite("良い"));
  // An opener that stays, as a browser started by it does until it is closed.
  std::filesystem::path opener = folder_.Write(
      "opener.sh", "#!/bin/sh\ntouch '" + (folder_ / "opened").string() + "'\nfor i in $(seq 300); do [ -e '" +
                       (folder_ / "release").string() + "' ] && exit 0; sleep 0.1; done\n");
  // The host runs the opener as a program, so the file needs its execute bit.
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  std::vector<std::string> first = Arguments(folder_.Write("first.txt", fillAndOk));
  first.insert(first.end(), {"--open-with", opener.string()});
  pid_t staying = StartQuietly(first);
  // The opener makes this file as its first act, so by now the first run has published and moved
  // on to showing the page.
  ASSERT_TRUE(Appears(folder_ / "opened"));

  auto started = std::chrono::steady_clock::now();
  ProgramResult second = Run(fillAndOk);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.err, "");
  // A locked folder would cost the second run 5 seconds before it gave up, so staying under 4
  // shows that it did not wait for one.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 4.0);
  // Lets the opener leave its loop. That loop ends by itself after 300 rounds of 0.1 seconds, so
  // it does not stay for good if the test stops early.
  folder_.Write("release", "");
  int status = 0;
  waitpid(staying, &status, 0);
  // The first run has to end normally too, although another run has since published into the same
  // folder.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(Reliability, ATemplateFileThatCannotBeCopiedIsSaidAndTheOldCopyStays) {
  AddSite("good.xml", GoodSite("良い"));
  std::filesystem::path templates = folder_ / "templates";
  std::filesystem::path out = folder_ / "out";
  {
    SCOPED_TRACE("a folder in the copy's place");
    folder_.Write("templates/style.css", "body {}");
    // A folder with something in it cannot be replaced by renaming a file onto it, so the copy is
    // made but cannot take its place.
    std::filesystem::create_directories(out / "style.css/kept");
    ProgramResult run = Run(fillAndOk);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "searchreg-host: " + (out / "style.css").string() + " was not copied from " +
                           (templates / "style.css").string() + ": access denied\n");
    EXPECT_TRUE(std::filesystem::is_directory(out / "style.css/kept"));
    EXPECT_TRUE(std::filesystem::exists(out / "regist.htm"));  // the rest is published
    // The second case starts without what this one published, and without the style sheet that
    // would be copied again.
    std::filesystem::remove_all(out);
    std::filesystem::remove(templates / "style.css");
  }
  {
    SCOPED_TRACE("a full file system");
    OwnNamespace space({OwnNamespace::Tmpfs(out, "size=128k")});
    if (!space) GTEST_SKIP() << space.Refusal();
    std::filesystem::path seen = space.Seen(out);
    // 200 KB cannot fit in the 128 KB given to the output folder.
    folder_.Write("templates/big.bin", std::string(200 * 1024, 'n'));
    std::ofstream(seen / "big.bin") << "the old copy";
    ProgramResult run = RunIn(space, fillAndOk);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "searchreg-host: " + (out / "big.bin").string() + " was not copied from " +
                           (templates / "big.bin").string() + ": the disk is full\n");
    // The old copy is whole, so the new one was not written straight over it. It is read through
    // Seen because the tmpfs exists only inside the namespace.
    EXPECT_EQ(ReadFile(seen / "big.bin"), "the old copy");
    // One file that does not fit does not stop the smaller ones from being copied.
    EXPECT_NE(ReadFile(seen / "index.htm"), "");
    for (const auto& entry : std::filesystem::directory_iterator(seen))
      EXPECT_FALSE(standin::IsTemporaryName(entry.path().filename().string())) << entry.path();
  }
}

// The start page itself unreadable (root reads any file, so a file whose
// read fails after it opened stands in, bound over the template's own): the
// run says so, and the old copy stays and is opened.
TEST_F(Reliability, AStartPageThatCannotBeReadIsSaid) {
  std::string unreadable = FileWhoseReadFails();
  if (unreadable.empty()) GTEST_SKIP() << "this machine has no file whose read fails after it opened";
  AddSite("good.xml", GoodSite("良い"));
  std::filesystem::path index = folder_ / "templates/index.htm";
  // A bind mount puts one file in another's place. The target already exists as a file, so the
  // constructor makes no folder there.
  OwnNamespace space({OwnNamespace::Bound(unreadable, index)});
  if (!space) GTEST_SKIP() << space.Refusal();
  folder_.Write("out/index.htm", "<HTML>the old start page</HTML>");
  ProgramResult run = RunIn(space, fillAndOk);
  EXPECT_EQ(run.status, 1);
  // rfind with position 0 is a test for a prefix. The cause that follows depends on which file
  // this machine offered, so it is not compared.
  EXPECT_EQ(run.err.rfind("searchreg-host: " + (folder_ / "out/index.htm").string() + " was not copied from " +
                              index.string() + ": ",
                          0),
            0u)
      << run.err;
  EXPECT_EQ(ReadFile(folder_ / "out/index.htm"), "<HTML>the old start page</HTML>");
  // The old copy is still opened: it is a whole page, if not the newest.
  EXPECT_EQ(run.out, "end\t1\nopen: " + (folder_ / "out/index.htm").string() + "\n");
}

// An editor's lock beside the page it has open: a link to nothing.
TEST_F(Reliability, ADanglingLinkAmongTheTemplateFilesIsPassedOverWithAWarning) {
  AddSite("good.xml", GoodSite("良い"));
  std::filesystem::path lock = folder_ / "templates/.#navi.htm";
  // The target is plain text naming no file, as some editors write their locks.
  std::filesystem::create_symlink("user@host.4242:1700000000", lock);
  ProgramResult run = Run(fillAndOk);
  // A warning leaves the status at 0, unlike a file that should have been copied and could not be.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "searchreg-host: warning: " + lock.string() +
                         " was not copied: it is a link to user@host.4242:1700000000, which does not exist\n");
  EXPECT_EQ(run.out, "end\t1\nopen: " + (folder_ / "out/index.htm").string() + "\n");
  // symlink_status looks at the link itself. exists alone would follow it, and a dangling link
  // that had been copied would go unnoticed.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder_ / "out/.#navi.htm")));
}

// Puts links and special files into the template folder and checks, file by file, what reaches the
// output: links that stay inside are copied as their content, links that lead out are refused with
// a warning, and FIFOs, sockets and devices are left aside.
TEST_F(Reliability, NothingFromOutsideTheTemplateFolderIsPublished) {
  AddSite("good.xml", GoodSite("良い"));
  std::filesystem::path secret = folder_.Write("secret.txt", "TOP-SECRET-CONTENT");
  std::filesystem::path templates = folder_ / "templates";
  // Three ways out of the folder: a relative link, an absolute one, and one whose text begins with
  // the template folder but climbs out of it. Judging by the text of a link would miss the last.
  std::filesystem::create_symlink("../secret.txt", templates / "style.css");
  std::filesystem::create_symlink(secret, templates / "key.gif");
  std::filesystem::create_symlink(templates / "data/../../secret.txt", templates / "roundabout.js");
  folder_.Write("templates/data/shared.css", "shared");
  // These two links, one relative and one absolute, end inside the template folder, so what they
  // lead to is published under the link's name.
  std::filesystem::create_symlink("data/shared.css", templates / "inner.css");
  folder_.Write("templates/plain.css", "plain");
  std::filesystem::create_symlink(templates / "plain.css", templates / "also.css");
  ASSERT_EQ(mkfifo((templates / "pipe.htm").c_str(), 0600), 0);
  int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = (templates / "talk.htm").string();
  // sun_path is a short fixed array, so a long temporary folder name has to stop the test here and
  // not be cut off.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Making a device node needs privileges that a plain user lacks. The test goes on without one
  // and says so at the end.
  bool device = mknod((templates / "zero.gif").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
  // A writer that gets through its open only when someone opens the FIFO to read.
  pid_t writer = fork();
  if (writer == 0) {
    // Blocks until a reader opens the FIFO, so this process ends by itself only if the run under
    // test, or something it started, did so.
    int fd = open((templates / "pipe.htm").c_str(), O_WRONLY);
    _exit(fd < 0 ? 1 : 0);
  }

  ProgramResult run = Run(fillAndOk);
  // WNOHANG returns the writer's id if it has ended and 0 if it is still blocked, which is the
  // result hoped for.
  bool opened = waitpid(writer, nullptr, WNOHANG) == writer;
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  close(listening);
  EXPECT_FALSE(opened) << "the FIFO was opened";
  EXPECT_EQ(run.status, 0) << run.err;
  // The warnings name the resolved target. The temporary folder's own path may contain links, so
  // the expected text has to be resolved as well.
  std::string real = std::filesystem::canonical(secret).string();
  std::vector<std::string> warnings = LinesOf(run.err);
  // The order of a folder's listing is not fixed, so the lines are sorted before they are
  // compared. Just three are expected: the special files are passed over without a word.
  std::sort(warnings.begin(), warnings.end());
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "searchreg-host: warning: " + (templates / "key.gif").string() +
                              " was not copied: it leads to " + real + ", outside the template folder",
                          "searchreg-host: warning: " + (templates / "roundabout.js").string() +
                              " was not copied: it leads to " + real + ", outside the template folder",
                          "searchreg-host: warning: " + (templates / "style.css").string() +
                              " was not copied: it leads to " + real + ", outside the template folder",
                      }));
  std::filesystem::path out = folder_ / "out";
  EXPECT_EQ(ReadFile(out / "inner.css"), "shared");
  EXPECT_EQ(ReadFile(out / "also.css"), "plain");
  // The content is copied, not the link, which might lead nowhere from the output folder.
  EXPECT_FALSE(std::filesystem::is_symlink(out / "inner.css"));
  for (const char* left : {"style.css", "key.gif", "roundabout.js", "pipe.htm", "talk.htm", "zero.gif"})
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(out / left))) << left;
  for (const auto& entry : std::filesystem::directory_iterator(out))
    EXPECT_EQ(ReadFile(entry.path()).find("TOP-SECRET"), std::string::npos) << entry.path();
  if (!device) std::cerr << "(no device node: this machine does not let the test make one)\n";
}

TEST_F(Reliability, ARunThatPublishesNothingLeavesNoTrace) {
  AddSite("good.xml", GoodSite("良い"));
  // Neither this folder nor its parents exist, and the same goes for the registry's below, so
  // checking the topmost name shows whether a run made any part of the path.
  std::filesystem::path output = folder_ / "new/deeper/site";
  registry_ = folder_ / "config/searchreg/registry.sqlite3";
  const std::pair<const char*, const char*> endings[] = {
      {"Cancel", "select 0\ntype https://e.example.org/\nclick 2\n"},
      {"a script that runs out", ""},
      {"an OK refused, then Cancel", "click 1\nclick 2\n"},
  };
  // The endings share one set of folders without clearing them, since each must leave them absent.
  for (const auto& [what, script] : endings) {
    SCOPED_TRACE(what);
    ProgramResult run = Run(script, {"--output", output.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "new"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "config"));
  }
  // Once OK is taken, the same arguments make every missing folder on the way, both for the pages
  // and for the registry.
  ProgramResult ok = Run(fillAndOk, {"--output", output.string()});
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_TRUE(std::filesystem::exists(output / "regist.htm"));
  EXPECT_EQ(Remembered().at("url"), "https://e.example.org/");

  // Where the folder could not be made, the run says so before the dialog, and makes nothing.
  OwnNamespace space({OwnNamespace::ReadOnly(folder_ / "ro")});
  if (!space) GTEST_SKIP() << space.Refusal();
  ProgramResult refused = RunIn(space, fillAndOk, {"--output", (folder_ / "ro/site").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "searchreg-host: cannot create the output folder " + (folder_ / "ro/site").string() +
                             ": Read-only file system\n");
  // Nothing on the output means that the dialog never ran; the user does not fill it in for
  // nothing.
  EXPECT_EQ(refused.out, "");
}

TEST_F(Reliability, PagesOfTheTemplateInAnotherLetterCaseAreSaid) {
  AddSite("good.xml", GoodSite("良い"));
  std::filesystem::path templates = folder_ / "templates";
  std::filesystem::rename(templates / "index.htm", templates / "Index.htm");
  std::filesystem::rename(templates / "navi.htm", templates / "NAVI.HTM");
  folder_.Write("templates/Regist.GIF", "GIF89a");
  ProgramResult run = Run(fillAndOk, {"--verbose"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> warnings;
  // The verbose run may write other lines too; those of the host itself are picked out by their
  // prefix.
  for (const std::string& line : LinesOf(run.err))
    if (line.rfind("searchreg-host: ", 0) == 0) warnings.push_back(line);
  // Builds the expected warning from the name found in the folder and the name the plug-in asks
  // for.
  auto warning = [&](const char* found, const char* needed) {
    return "searchreg-host: warning: " + (templates / found).string() + " is not taken for " + needed +
           ": the plug-in asks for that name in its letter case";
  };
  EXPECT_EQ(warnings, (std::vector<std::string>{warning("Index.htm", "index.htm"), warning("NAVI.HTM", "navi.htm"),
                                                warning("Regist.GIF", "regist.gif")}));
  // Names stay matched exactly: no start page and no summary, as a browser would not find them either.
  EXPECT_EQ(run.out, "end\t1\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out/navi.htm"));
  // A run that a script error ends says them too, before the error's status.
  ProgramResult failed = Run("frobnicate\n");
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find(warning("NAVI.HTM", "navi.htm") + "\n"), std::string::npos) << failed.err;
}

// A data folder that cannot be listed, or none, leaves the dialog empty:
// the run says why. Root reads any folder, so there the folder goes to
// another owner, whom the namespace leaves unmapped.
TEST_F(Reliability, ADataFolderThatGivesNoSiteIsSaid) {
  // No mounts are needed here, only a user namespace in which a single user id is mapped.
  OwnNamespace space;
  if (!space) GTEST_SKIP() << space.Refusal();
  std::filesystem::path templates = folder_ / "templates";
  std::filesystem::path data = templates / "data";
  const std::string absent =
      " does not exist or is not a folder, so no site is loaded: the definition files go in data/";
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below may not capture; they get the path as their
    // argument instead.
    void (*make)(const std::filesystem::path& folder);  // given the data folder's path
    std::string warning;
  };
  const Case cases[] = {
      {"a folder that cannot be listed",
       [](const std::filesystem::path& folder) {
         std::filesystem::create_directory(folder);
         std::ofstream(folder / "a.xml") << GoodSite("A");
         // The override that root has inside a user namespace covers only files whose owner is
         // mapped there. Giving the folder to an unmapped id makes its permissions count for root
         // as well.
         if (geteuid() == 0) {
           ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
         }
         std::filesystem::permissions(folder, std::filesystem::perms::none);
       },
       data.string() + " cannot be read: Permission denied: no site is loaded"},
      {"none", [](const std::filesystem::path&) {}, data.string() + absent},
      {"a file", [](const std::filesystem::path& folder) { std::ofstream(folder) << "x"; }, data.string() + absent},
      // Said as a name in another letter case, and only so.
      {"one in another letter case",
       [](const std::filesystem::path& folder) { std::filesystem::create_directory(folder.parent_path() / "DATA"); },
       (templates / "DATA").string() + " is not taken for data: the plug-in asks for that name in its letter case"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(data);
    // RunIn is not used because it creates templates/data, which some of these cases need to be
    // absent.
    ProgramResult run = RunProgram(space.Entering(Arguments(folder_.Write("script.txt", "dump\n"))));
    // The permissions have to come back first: without them a plain user could not list the folder
    // to remove it.
    if (std::filesystem::is_directory(data)) std::filesystem::permissions(data, std::filesystem::perms::owner_all);
    // Both names are cleared, as each case needs to start without a data folder of any spelling.
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(templates / "DATA");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "searchreg-host: warning: " + c.warning + "\n");
    // No row in the dump means that the dialog came up without a site, which is what the warning
    // explains.
    EXPECT_EQ(run.out.find("row\t"), std::string::npos) << run.out;
  }
}

// Its pages and definitions can still be opened by name, but its files
// cannot be copied: the run stops before the dialog, and --check says it.
TEST_F(Reliability, ATemplateFolderThatCannotBeListedIsSaidBeforeTheDialog) {
  OwnNamespace space;
  if (!space) GTEST_SKIP() << space.Refusal();
  AddSite("a.xml", GoodSite("A"));
  std::filesystem::path templates = folder_ / "templates";
  if (geteuid() == 0) {
    ASSERT_EQ(chown(templates.c_str(), 65534, 65534), 0);
  }
  // Write and search without read: files in the folder can still be opened by name, but it cannot
  // be listed. When the test runs as root the folder has another owner, so the right for others is
  // the one that applies.
  std::filesystem::permissions(templates, std::filesystem::perms::owner_write | std::filesystem::perms::owner_exec |
                                              std::filesystem::perms::others_exec);
  std::vector<std::string> arguments = Arguments(folder_.Write("script.txt", fillAndOk));
  ProgramResult run = RunProgram(space.Entering(arguments));
  // The same arguments with --check added, so both ways of finding the problem are tried on the
  // same folder.
  arguments.push_back("--check");
  ProgramResult check = RunProgram(space.Entering(arguments));
  // Restored before the checks, so that a failing one does not leave a folder that cannot be
  // cleaned up.
  std::filesystem::permissions(templates, std::filesystem::perms::owner_all);
  const std::string cause = " cannot be read: Permission denied: its files cannot be published";
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "searchreg-host: the template folder " + templates.string() + cause + "\n");
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out/regist.htm"));
  EXPECT_EQ(check.status, 1);
  // The error has to come first in the report; what follows it is left open.
  EXPECT_EQ(check.out.rfind(templates.string() + ": error:" + cause + "\n", 0), 0u) << check.out;
}

// Plants control characters in a site name, a file name, a link name and the output path, then
// checks every byte that the run printed.
TEST_F(Reliability, NoControlCharacterFromTheDataReachesTheTerminal) {
  // The bytes c2 9b are U+009B in UTF-8, a single character that terminals may take for the start
  // of an escape sequence. The literal is split because "\x9bB" would be read as one longer
  // hexadecimal number.
  AddSite("good.xml", Site("A\xc2\x9b"
                           "B\nC",
                           Param("url", "URL") + Param("comment", "紹介") + Param("title", "題名")));
  // The name holds ESC and BEL, which printed raw would set a terminal's title and clear its
  // screen.
  folder_.Write("templates/data/x\x1b]2;HACKED\x07\x1b[2J.xml", "");
  std::filesystem::create_symlink(folder_.Write("secret.txt", "TOP-SECRET"), folder_ / "templates/evil\r\nname.css");
  std::filesystem::path output = folder_ / "out\x1b[2J";
  ProgramResult run = Run(fillAndOk, {"--verbose", "--output", output.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const std::string* printed : {&run.out, &run.err}) {
    for (size_t i = 0; i < printed->size(); ++i) {
      auto c = static_cast<unsigned char>((*printed)[i]);
      // U+0080 to U+009F are written as c2 followed by 80 to 9f. A c2 followed by a0 or more is an
      // ordinary character and passes.
      bool c1 = c == 0xc2 && i + 1 < printed->size() && static_cast<unsigned char>((*printed)[i + 1]) < 0xa0;
      EXPECT_TRUE((c >= 0x20 && c != 0x7f && !c1) || c == '\n' || c == '\t')
          << "byte " << static_cast<int>(c) << " at " << i << " of:\n"
          << *printed;
    }
  }
  // The characters are shown as readable escapes and not dropped, so the user can still tell which
  // file is meant.
  for (const std::string& said : {std::string("/templates/data/x\\x1b]2;HACKED\\x07\\x1b[2J.xml: passed over: empty\n"),
                                  std::string("loaded \"A\\x9bB\\nC\", 3 fields\n"),
                                  std::string("/evil\\r\\nname.css was not copied: it leads to ")})
    EXPECT_NE(run.err.find(said), std::string::npos) << said << " in:\n" << run.err;
  EXPECT_NE(run.out.find("open: " + folder_.path().string() + "/out\\x1b[2J/index.htm\n"), std::string::npos)
      << run.out;
}

TEST_F(Reliability, ASignalEndsTheDialogAsCancelAndGivesTheTerminalBack) {
  AddSite("good.xml", GoodSite("良い"));
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    // sigabbrev_np gives the name without its prefix, TERM for SIGTERM.
    std::string name = std::string("SIG") + sigabbrev_np(signal);
    SCOPED_TRACE(name);
    std::filesystem::remove_all(folder_ / "out");
    Terminal run({HOST_PROGRAM, "--plugin", PLUGIN_PATH, "--template", (folder_ / "templates").string(), "--output",
                  (folder_ / "out").string(), "--registry", registry_.string(), "--ui", "tty", "--open-with", "",
                  "--url", "https://e.example.org/", "--comment", "紹介"});
    // Waiting for the dialog makes sure that the terminal has been switched over before the signal
    // comes; earlier there would be nothing to give back.
    ASSERT_TRUE(run.Shows("検索サイト登録")) << run.Shown();
    run.Type("\t");  // the values typed so far are not remembered
    run.Signal(signal);
    EXPECT_EQ(run.Wait(), 128 + signal);
    const std::string& shown = run.Shown();
    // This sequence enters the alternate screen. Looking from its last use on makes sure that the
    // restoring ones were sent after it, not during start-up.
    size_t screen = shown.rfind("\x1b[?1049h");
    ASSERT_NE(screen, std::string::npos) << shown;
    std::string after = shown.substr(screen);
    // The alternate screen left, the cursor shown, mouse reporting off.
    for (const char* restored : {"\x1b[?1049l", "\x1b[?25h", "1000l"})
      EXPECT_NE(after.find(restored), std::string::npos) << restored;
    EXPECT_NE(shown.find("searchreg-host: " + name + " ended the dialog: nothing was published or remembered"),
              std::string::npos)
        << shown;
    // Full-screen programs often turn this newline translation off; finding it set shows that the
    // terminal's settings were restored along with the screen.
    EXPECT_TRUE(run.SettingsLeft().c_oflag & ONLCR);
    EXPECT_FALSE(std::filesystem::exists(registry_));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out"));
  }
}

// A refused OK has already stored the rows before the missing one. If a signal then ends the
// dialog, the message must not claim that nothing was remembered.
TEST_F(Reliability, ASignalAfterARefusedOkSaysWhichValuesWereRemembered) {
  AddSite("good.xml", GoodSite("良い"));
  Terminal run({HOST_PROGRAM, "--plugin", PLUGIN_PATH, "--template", (folder_ / "templates").string(), "--output",
                (folder_ / "out").string(), "--registry", registry_.string(), "--ui", "tty", "--open-with", "", "--url",
                "https://e.example.org/", "--comment", "紹介"});
  ASSERT_TRUE(run.Shows("検索サイト登録")) << run.Shown();
  run.Type("\r");  // OK, with the title missing: the rows before it are kept
  ASSERT_TRUE(run.Shows("が入力されていません")) << run.Shown();
  // Closes the message, so that the signal finds the dialog itself.
  run.Type("\r");
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait(), 128 + SIGTERM);
  EXPECT_NE(run.Shown().find("searchreg-host: SIGTERM ended the dialog: nothing was published, but the values an OK "
                             "took before refusing one were remembered"),
            std::string::npos)
      << run.Shown();
  // The title is absent, not empty: the OK stopped at that row.
  EXPECT_EQ(Remembered(), (std::map<std::string, std::string>{{"url", "https://e.example.org/"}, {"comment", "紹介"}}));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out"));
}

// Unlike the SIGKILL test, the run can react here, so more is asked of it: besides whole pages, no
// temporary file may be left and the folder must be free at once.
TEST_F(Reliability, SignalsWhilePublishingLeaveWholePagesAndAFreeFolder) {
  AddSite("good.xml", GoodSite("良い"));
  // 4 MB of copying makes publishing take longer, so more of the random moments fall within it.
  folder_.Write("templates/big.bin", std::string(4 * 1024 * 1024, 'b'));
  std::mt19937 random(5);
  for (int round = 1; round <= 12; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove_all(folder_ / "out");
    std::vector<std::string> args = Arguments(folder_.Write("ok.txt", fillAndOk));
    pid_t child = StartQuietly(args);
    // From 0 to 79,999 microseconds, so that some signals come before the dialog and others late
    // in the run.
    usleep(static_cast<useconds_t>(random() % 80000));
    // Odd rounds use SIGTERM, even ones SIGINT; the expected status below has to follow the same
    // rule.
    kill(child, round % 2 ? SIGTERM : SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    // A signal before the program has begun its run ends it at once, before anything is made.
    if (WIFSIGNALED(status)) {
      EXPECT_FALSE(std::filesystem::exists(folder_ / "out"));
      continue;
    }
    // 0 when the run had finished its work before the signal counted, otherwise 128 and the
    // signal: 143 for SIGTERM, 130 for SIGINT.
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 128 + (round % 2 ? SIGTERM : SIGINT))
        << WEXITSTATUS(status);
    // Each page absent, the template's, or whole; no temporary file left.
    for (const char* page : {"regist.htm", "navi.htm"}) {
      std::filesystem::path file = folder_ / "out" / page;
      if (!std::filesystem::exists(file) || ReadFile(file) == ReadFile(folder_ / "templates" / page)) continue;
      std::string bytes = ReadFile(file);
      EXPECT_EQ(bytes.substr(bytes.size() - 9), "</HTML>\r\n") << page;
    }
    // The folder may be absent when the signal came before publishing began, and listing a missing
    // folder would throw.
    if (std::filesystem::exists(folder_ / "out")) {
      for (const auto& entry : std::filesystem::directory_iterator(folder_ / "out"))
        EXPECT_FALSE(standin::IsTemporaryName(entry.path().filename().string())) << entry.path();
    }
  }
  // The folder is free at once.
  auto started = std::chrono::steady_clock::now();
  // A folder still locked would hold this run up for 5 seconds before it gave up, hence the limit
  // of 4.
  ProgramResult after = Run(fillAndOk);
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 4.0);
}

// A file of size bytes, its start the given bytes, the rest a hole.
void WriteSparse(const std::filesystem::path& file, const std::string& start, off_t size) {
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, start.data(), start.size()), static_cast<ssize_t>(start.size()));
  // Growing the file this way takes no disk space; the part never written reads as zeros. A failed
  // ASSERT leaves only this function, not the test that called it.
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
}

std::string ParamOfAttributes(int attributes) {
  std::string param = "<param name=\"title\" value=\"t\"";
  // name and value count as well, so 1000 attributes are those two and 998 more, a0 to a997. The
  // added names differ because XML does not allow an attribute twice.
  for (int i = 0; i < attributes - 2; ++i) param += " a" + std::to_string(i) + "=\"\"";
  return param + ">題名</param>";
}

// Takes sizes and attribute counts on both sides of each bound. What lies past a bound has to be
// refused by name, quickly, and without harm to the file itself.
TEST_F(Reliability, InputsBeyondTheBoundsAreNotHandedToTheParser) {
  // A size cut down to 32 bits would come out as 150 bytes and look harmless.
  const off_t beyond32Bits = (off_t{1} << 32) + 150;
  AddSite("good.xml", GoodSite("良い"));
  std::string small = Site("小", Param("url", "URL") + Param("comment", "紹介") + Param("title", "題名"));
  WriteSparse(folder_ / "templates/data/sparse.xml", small, beyond32Bits);
  // One byte past the bound of 16 MB. The start of the file is a valid site, so the size alone
  // decides.
  WriteSparse(folder_ / "templates/data/over.xml", small, 16 * 1024 * 1024 + 1);
  std::string someAttributes = Param("url", "URL") + Param("comment", "紹介") + ParamOfAttributes(1000);
  // 1000 is the most that is still accepted, so this site has to load, while 1001 is already
  // refused.
  AddSite("at-the-bound.xml", Site("千", someAttributes));
  for (int attributes : {1001, 200000})
    AddSite("many-" + std::to_string(attributes) + ".xml",
            Site("多", Param("url", "URL") + Param("comment", "紹介") + ParamOfAttributes(attributes)));
  // The page in the output folder is read, not copied: the template has none.
  std::filesystem::remove(folder_ / "templates/navi.htm");
  std::filesystem::create_directories(folder_ / "out");
  // Larger than the bound for pages too, and sparse, so it costs no disk space.
  WriteSparse(folder_ / "out/navi.htm", "<HTML><BODY><TABLE><TR><TD>the user's</TD></TR></TABLE></BODY></HTML>",
              beyond32Bits);

  auto started = std::chrono::steady_clock::now();
  ProgramResult run = Run(fillAndOk, {"--verbose"});
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 60.0);
  // The oversized page in the output folder is what makes the status 1; definition files passed
  // over do not change it.
  EXPECT_EQ(run.status, 1);
  for (const char* said :
       {"/templates/data/sparse.xml: passed over: larger than 16 MB\n",
        "/templates/data/over.xml: passed over: larger than 16 MB\n",
        "/templates/data/many-1001.xml: passed over: a start tag holds more than 1000 attributes\n",
        "/templates/data/many-200000.xml: passed over: a start tag holds more than 1000 attributes\n"})
    EXPECT_NE(run.err.find(said), std::string::npos) << said;
  EXPECT_NE(run.err.find("searchreg-host: " + (folder_ / "out/navi.htm").string() +
                         " was not written: it is larger than 64 MB\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Forms(ReadFile(folder_ / "out/regist.htm")),
            (std::vector<std::pair<std::string, int>>{{"千", 3}, {"良い", 3}}));
  // The user's page keeps its full size, so it was neither cut short nor replaced.
  EXPECT_EQ(std::filesystem::file_size(folder_ / "out/navi.htm"), static_cast<uintmax_t>(beyond32Bits));

  // A page whose start tag holds too many attributes is left as copied,
  // whatever the HTML parser ends before it where XML would not.
  std::string tag = "<P";
  // Attributes without values, which HTML allows, 1001 of them: one past the bound.
  for (int i = 0; i < 1001; ++i) tag += " a" + std::to_string(i);
  tag += ">";
  // Text put before and after the tag. For example, HTML ends "<?x>" at the first ">", where XML
  // would read on for "?>". A count made by XML's rules would take the long tag for part of that
  // construct and miss it.
  const std::pair<std::string, std::string> around[] = {{"", ""},
                                                        {"<?x>", ""},
                                                        {"<![CDATA[x>", ""},
                                                        {"<!-- x --!>", "-->"},
                                                        {"<SCRIPT><!--</SCRIPT>", "-->"},
                                                        {"<A x!=\">", "\">"}};
  for (const auto& [before, after] : around) {
    SCOPED_TRACE(before);
    std::string navi = "<HTML><BODY>" + before + tag + after + "<TABLE><TR><TD>old</TD></TR></TABLE></BODY></HTML>";
    folder_.Write("templates/navi.htm", navi);
    ProgramResult page = Run(fillAndOk);
    EXPECT_EQ(page.status, 1);
    EXPECT_EQ(page.err, "searchreg-host: " + (folder_ / "out/navi.htm").string() +
                            " was not written: a start tag holds more than 1000 attributes\n");
    // Byte for byte the template's page: it was copied and then not rewritten.
    EXPECT_EQ(ReadFile(folder_ / "out/navi.htm"), navi);
  }
}

}  // namespace

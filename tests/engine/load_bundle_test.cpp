// The load's argument checks, the read step and its diagnostics.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/load_hooks.hpp"
#include "engine/read/read_pool.hpp"
#include "engine/read/source_reader.hpp"
#include "ordinary_user.hpp"
#include "temp_tree.hpp"
#include "zav/engine.hpp"

namespace zav {
namespace {

using test::TempTree;

// Gives "<loaded>" when the load succeeds and the error text otherwise, so success and each
// failure compare as plain strings; the default concurrency of 32 lies inside 1 through 256, so
// only a test that passes its own value reaches the concurrency check.
std::string load_error(std::string_view root, std::uint64_t concurrency = 32) {
  auto bundle = load_bundle(root, {}, concurrency);
  return bundle ? std::string("<loaded>") : bundle.error();
}

TEST(LoadBundleArguments, ChecksRootThenDirectoryThenConcurrency) {
  TempTree tree;
  tree.write("file.md", "x");
  // The length of 3 keeps the NUL inside the view, so the root is refused before any file system
  // call.
  EXPECT_EQ(load_error(std::string("a\0b", 3)), "file name contained an unexpected NUL byte");
  EXPECT_EQ(load_error(""), "No such file or directory (os error 2)");
  // A missing root with concurrency 0 still reports the missing path, which shows that the root is
  // checked before the concurrency.
  EXPECT_EQ(load_error(tree.path("missing"), 0), "No such file or directory (os error 2)");
  // A regular file with concurrency 0 reports that it is not a directory, so the directory check
  // also runs before the concurrency check.
  EXPECT_EQ(load_error(tree.path("file.md"), 0), "bundle root is not a directory");
  // The values on each side just outside the range, and the largest value, are all refused for a
  // valid directory.
  for (std::uint64_t bad : {std::uint64_t{0}, std::uint64_t{257}, UINT64_MAX}) {
    EXPECT_EQ(load_error(tree.root(), bad),
              "read concurrency must be an integer from 1 through 256");
  }
  // Both inclusive bounds load.
  for (std::uint64_t good : {1, 256}) EXPECT_EQ(load_error(tree.root(), good), "<loaded>");
}

TEST(LoadBundleArguments, RootIsCanonical) {
  TempTree tree;
  tree.mkdir("real");
  tree.symlink(tree.path("real"), "link");
  // A symbolic link, a trailing slash and a ".." step must each come back as the same real path.
  for (std::string root : {tree.path("link"), tree.path("real") + "/", tree.path("real/../real")}) {
    auto bundle = load_bundle(root, {}, 4);
    ASSERT_TRUE(bundle) << bundle.error();
    EXPECT_EQ(bundle->root, tree.path("real"));
    EXPECT_EQ(bundle->markdown_count, 0u);
  }
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(tree.root().c_str()), 0);
  // A relative root is resolved against the working directory at the time of the call.
  auto relative = load_bundle("real", {}, 1);
  // The old working directory is restored before anything is asserted, so a failed load cannot
  // leave the process inside the temporary tree.
  ASSERT_EQ(::chdir(cwd), 0);
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->root, tree.path("real"));
}

TEST(ReadSourceFile, KeepsBytesOrGivesTheReason) {
  TempTree tree;
  // The byte-order mark and the CR LF must come back unchanged, because reading keeps the exact
  // bytes.
  tree.write("ok.md", "\xEF\xBB\xBFline\r\n");
  tree.write("bad.md", "a\xFF");
  tree.write("locked.md", "x");
  // The mode-0 file is read separately, further down, as an ordinary user, since file modes do not
  // stop a process that has root's privileges.
  tree.chmod("locked.md", 0);
  struct Case {
    const char* name;
    std::string expected;
    bool text;
  };
  std::vector<Case> cases = {
      {"ok.md", "\xEF\xBB\xBFline\r\n", true},
      {"bad.md", "document must be valid UTF-8", false},
      {"gone.md", "No such file or directory (os error 2)", false},
  };
  // A path-only handle to the root, passed beside the root's path; each case checks that both the
  // relative and the absolute path are derived from the file's absolute path.
  int root = ::open(tree.root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(root, 0);
  for (const auto& c : cases) {
    SourceFile file = read_source_file(tree.root(), root, tree.path(c.name));
    EXPECT_EQ(file.relative_path, c.name);
    EXPECT_EQ(file.absolute_path, tree.path(c.name));
    if (c.text) {
      ASSERT_TRUE(std::holds_alternative<std::string>(file.content)) << c.name;
      EXPECT_EQ(std::get<std::string>(file.content), c.expected);
    } else {
      ASSERT_TRUE(std::holds_alternative<ReadFailure>(file.content)) << c.name;
      EXPECT_EQ(std::get<ReadFailure>(file.content).message, c.expected);
    }
  }

  // Opens the tree's root to other users, so that only locked.md's own mode can refuse the read.
  tree.chmod("", 0755);
  std::string locked = test::as_ordinary_user([&] {
    SourceFile file = read_source_file(tree.root(), root, tree.path("locked.md"));
    const auto* failure = std::get_if<ReadFailure>(&file.content);
    // "read" marks an unexpected success, so a failure of the expectation shows what happened.
    return failure != nullptr ? failure->message : std::string("read");
  });
  EXPECT_EQ(locked, "Permission denied (os error 13)");
  ::close(root);
}

// Files that cannot be read still count and still exist as link targets.
TEST(LoadBundle, UnreadableFilesBecomeReadDiagnostics) {
  // The root must be reachable by the ordinary user that performs the load below.
  TempTree tree;
  tree.chmod("", 0755);
  tree.write("docs/index.md", "# Docs\n");
  tree.write("locked.md", "---\ntype: x\n---\n");
  // open.md links to both unreadable files, which checks that link existence does not depend on a
  // read succeeding.
  tree.write("open.md", "---\ntype: x\n---\n[l](locked.md) [i](docs/index.md)\n");
  tree.chmod("docs/index.md", 0);
  tree.chmod("locked.md", 0);
  std::string seen = test::as_ordinary_user([&] {
    auto bundle = load_bundle(tree.root(), {}, 2);
    // A failed load returns its error as the text, so the expectation shows it.
    if (!bundle) return bundle.error();
    std::string lines = std::to_string(bundle->markdown_count) + " files\n";
    for (const auto& d : bundle->diagnostics) {
      lines += d.code + " " + d.path + " " + d.message + "\n";
    }
    for (const auto& link : bundle->links) {
      lines += link.raw_target + (link.exists ? " exists\n" : " missing\n");
    }
    return lines;
  });
  // Unreadable files still count toward the three files; index.md gets ZAV003 where other files
  // get ZAV001, diagnostics come in path order, and links keep the order in which they appear in
  // open.md.
  EXPECT_EQ(seen,
            "3 files\n"
            "ZAV003 docs/index.md Permission denied (os error 13)\n"
            "ZAV001 locked.md Permission denied (os error 13)\n"
            "locked.md exists\n"
            "docs/index.md exists\n");
}

// Leaves a socket file at the path: binding a Unix socket creates the file, and closing the socket
// does not remove it.
void make_socket(const std::string& path) {
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The size must be strictly smaller, so the zeroed address still ends in a NUL after the copy,
  // which appends none.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(sock);
}

// A device node where the file system allows one: a copy of /dev/zero.
bool make_zero_device(const std::string& path) {
  struct statvfs volume {};
  // Checks the mount of the file's parent directory, because a mount marked ST_NODEV refuses
  // device nodes even to a privileged process.
  if (::statvfs(path.substr(0, path.rfind('/')).c_str(), &volume) != 0) return false;
  if ((volume.f_flag & ST_NODEV) != 0) return false;
  // Creating the node usually needs privileges, so a failure here simply means no device case.
  return ::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;
}

// Discovery keeps regular files only, but by the time a file is read
// something else may stand at its path. Only a regular file is read: a
// symbolic link is not followed (it could lead out of the bundle, or to
// /dev/zero), a FIFO or device is not read from, and each of these becomes
// the file's read diagnostic while the load goes on.
TEST(LoadBundle, FilesReplacedAfterDiscoveryAreNotFollowed) {
  TempTree outside;
  outside.write("secret.md", "---\ntype: secret\n---\nfrom outside\n");
  // The bundle is a subdirectory, so secret.md lies outside it and is reachable only through a
  // followed link.
  const std::string root = outside.path("bundle");
  const std::string secret = outside.path("secret.md");
  struct Swap {
    std::string name;
    std::function<void(const std::string& path)> replace;
    std::string diagnostic;
  };
  // Every link gets the same error, including the dangling one, so links are refused without
  // looking at their targets.
  const std::string loop = "Too many levels of symbolic links (os error 40)";
  std::vector<Swap> swaps = {
      {"link.md", [&](const std::string& p) { ASSERT_EQ(::symlink(secret.c_str(), p.c_str()), 0); },
       "ZAV001 link.md " + loop},
      {"index.md",
       [&](const std::string& p) { ASSERT_EQ(::symlink(secret.c_str(), p.c_str()), 0); },
       "ZAV003 index.md " + loop},
      {"zero.md", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
       "ZAV001 zero.md " + loop},
      {"dangling.md", [](const std::string& p) { ASSERT_EQ(::symlink("gone.md", p.c_str()), 0); },
       "ZAV001 dangling.md " + loop},
      {"fifo.md", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "ZAV001 fifo.md Invalid argument (os error 22)"},
      {"dir.md", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); },
       "ZAV001 dir.md Is a directory (os error 21)"},
      {"socket.md", [](const std::string& p) { make_socket(p); },
       "ZAV001 socket.md No such device or address (os error 6)"},
  };
  outside.mkdir("bundle");
  // The probe is made in the bundle itself and removed at once, so it is never discovered; the
  // device case is added only where a node could actually be made.
  if (make_zero_device(root + "/probe")) {
    ::unlink((root + "/probe").c_str());
    swaps.push_back({"device.md", [](const std::string& p) { ASSERT_TRUE(make_zero_device(p)); },
                     "ZAV001 device.md Invalid argument (os error 22)"});
  }
  // kept.md is the one file left untouched, and its link to link.md checks that the swapped target
  // still counts as existing.
  outside.write("bundle/kept.md", "---\ntype: note\n---\n[l](link.md)\n");
  // Each swapped name starts out as a valid concept, so only the swap can make it fail.
  for (const Swap& swap : swaps) outside.write("bundle/" + swap.name, "---\ntype: note\n---\n");

  LoadHooks hooks;
  // The hook runs after the paths are listed and before any of them is read, which is exactly the
  // window the swaps exercise.
  hooks.after_discovery = [&](const std::vector<std::string>& paths) {
    EXPECT_EQ(paths.size(), swaps.size() + 1);
    for (const Swap& swap : swaps) {
      std::string path = root + "/" + swap.name;
      // The discovered file is removed before its replacement is created at the same path.
      ASSERT_EQ(::unlink(path.c_str()), 0) << path;
      swap.replace(path);
    }
  };
  auto bundle = load_bundle(root, {}, 4, hooks);
  ASSERT_TRUE(bundle) << bundle.error();
  // Every discovered file still counts, even though only kept.md becomes a concept.
  EXPECT_EQ(bundle->markdown_count, swaps.size() + 1);
  ASSERT_EQ(bundle->concepts.size(), 1u);
  EXPECT_EQ(bundle->concepts[0].path, "kept.md");
  // index.md failed its read, so it yields no reserved entry.
  EXPECT_TRUE(bundle->reserved.empty());
  ASSERT_EQ(bundle->links.size(), 1u);
  EXPECT_TRUE(bundle->links[0].exists);
  std::vector<std::string> diagnostics, expected;
  for (const auto& d : bundle->diagnostics)
    diagnostics.push_back(d.code + " " + d.path + " " + d.message);
  for (const Swap& swap : swaps) expected.push_back(swap.diagnostic);
  std::sort(expected.begin(), expected.end(),
            [](const std::string& a, const std::string& b) { return a.substr(7) < b.substr(7); });
  EXPECT_EQ(diagnostics, expected);
}

// A directory on the way to a file is not followed either when a link has taken its place.
TEST(LoadBundle, DirectoriesReplacedAfterDiscoveryAreNotFollowed) {
  TempTree outside;
  outside.write("elsewhere/deep/x.md", "---\ntype: secret\n---\n");
  outside.write("bundle/sub/deep/x.md", "---\ntype: note\n---\n");
  outside.write("bundle/other/y.md", "---\ntype: note\n---\n");
  const std::string root = outside.path("bundle");
  LoadHooks hooks;
  hooks.after_discovery = [&](const std::vector<std::string>&) {
    // sub becomes a link to a directory that holds deep/x.md as well, so following it would read
    // the outside file at the same relative path.
    ASSERT_EQ(::rename((root + "/sub").c_str(), (root + "/moved").c_str()), 0);
    ASSERT_EQ(::symlink(outside.path("elsewhere").c_str(), (root + "/sub").c_str()), 0);
    ASSERT_EQ(::rename((root + "/other").c_str(), (root + "/gone").c_str()), 0);
    // other becomes a relative link to gone, which holds the real y.md, so even a link that stays
    // inside the bundle is not followed.
    ASSERT_EQ(::symlink("gone", (root + "/other").c_str()), 0);
  };
  auto bundle = load_bundle(root, {}, 2, hooks);
  ASSERT_TRUE(bundle) << bundle.error();
  EXPECT_TRUE(bundle->concepts.empty());
  std::vector<std::string> diagnostics;
  for (const auto& d : bundle->diagnostics) {
    diagnostics.push_back(d.code + " " + d.path + " " + d.message);
  }
  const std::string loop = "Too many levels of symbolic links (os error 40)";
  // Both files fail with the loop error at their linked directory, listed in path order.
  EXPECT_EQ(diagnostics, (std::vector<std::string>{"ZAV001 other/y.md " + loop,
                                                   "ZAV001 sub/deep/x.md " + loop}));
}

TEST(ReadSourceFile, OpensEachDirectoryWithoutFollowingLinks) {
  TempTree tree;
  tree.write("a/b/c.md", "x");
  tree.write("elsewhere/c.md", "y");
  ASSERT_EQ(::symlink(tree.path("elsewhere").c_str(), tree.path("a/link").c_str()), 0);
  ASSERT_EQ(::symlink(tree.path("a/b/c.md").c_str(), tree.path("a/b/d.md").c_str()), 0);
  int root = ::open(tree.root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(root, 0);
  struct Case {
    std::string relative;
    int error;  // 0: opened
  };
  // Cases, in order: a plain path opens; a linked directory on the way and a linked final file
  // both give ELOOP; a missing file gives ENOENT; and a file used as a directory gives ENOTDIR.
  for (const Case& c : std::vector<Case>{{"a/b/c.md", 0},
                                         {"a/link/c.md", ELOOP},
                                         {"a/b/d.md", ELOOP},
                                         {"a/b/gone.md", ENOENT},
                                         {"a/b/c.md/x", ENOTDIR}}) {
    // errno is read only after a failure; clearing it first keeps an earlier case's value from
    // standing in for this one.
    errno = 0;
    int fd = open_each_directory_below(root, c.relative);
    EXPECT_EQ(fd >= 0 ? 0 : errno, c.error) << c.relative;
    if (fd >= 0) ::close(fd);
  }
  ::close(root);
}

// The threads of this process, as the system lists them.
std::size_t thread_count() {
  // Each entry of /proc/self/task is one thread of the process, a Linux-specific listing.
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

TEST(ReadPool, RunsEveryIndexOnceInPlace) {
  for (std::size_t workers : {1, 3, 256}) {
    std::size_t threads_before = thread_count();
    auto pool = ReadPool::start(workers);
    ASSERT_TRUE(pool);
    // Starting the pool adds exactly `workers` threads, and they already exist by the time start
    // returns.
    EXPECT_EQ(thread_count(), threads_before + workers);
    for (std::size_t count : {0, 1, 1000}) {
      std::vector<std::size_t> seen(count, 0);
      (*pool)->run(count, [&](std::size_t i) { seen[i] += i + 1; });
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i], i + 1);
    }
  }
}

TEST(LoadBundle, FilesGoToTheirChecksInDiscoveryOrder) {
  TempTree tree;
  tree.write("a/b.md", "no frontmatter\n");
  tree.write("a-b.md", "no frontmatter\n");
  // Index.md with a capital letter and log.MD become concepts, while a/b/log.md becomes reserved,
  // so reserved names are matched on their exact bytes and the extension is not.
  tree.write("Index.md", "---\ntype: x\n---\n");
  tree.write("log.MD", "---\ntype: y\n---\n");
  tree.write("a/b/log.md", "# Log\n");
  tree.write("docs/index.md", "\xFF");
  // Invalid UTF-8 inside the frontmatter gives the same message as invalid UTF-8 anywhere else in
  // the document.
  tree.write("bad.md", "---\ntype: \xFF\n---\n");
  auto bundle = load_bundle(tree.root(), {}, 4);
  ASSERT_TRUE(bundle) << bundle.error();
  // All seven files count, log.MD included.
  EXPECT_EQ(bundle->markdown_count, 7u);
  std::vector<std::string> concepts, reserved, diagnostics;
  for (const auto& c : bundle->concepts) concepts.push_back(c.path);
  for (const auto& r : bundle->reserved) reserved.push_back(r.path);
  for (const auto& d : bundle->diagnostics)
    diagnostics.push_back(d.code + " " + d.path + " " + d.message);
  EXPECT_EQ(concepts, (std::vector<std::string>{"Index.md", "log.MD"}));
  EXPECT_EQ(reserved, (std::vector<std::string>{"a/b/log.md"}));
  // The lists are in byte order of the relative paths rather than in walk order: "a-b.md" comes
  // before "a/b.md" because '-' (0x2D) is below '/' (0x2F).
  EXPECT_EQ(diagnostics,
            (std::vector<std::string>{
                "ZAV001 a-b.md concept must start with YAML frontmatter delimited by ---",
                "ZAV001 a/b.md concept must start with YAML frontmatter delimited by ---",
                "ZAV001 bad.md document must be valid UTF-8",
                "ZAV003 docs/index.md document must be valid UTF-8",
            }));
}

TEST(LoadBundle, ReadConcurrencyDoesNotChangeTheBundle) {
  TempTree tree;
  for (int i = 0; i < 300; ++i) {
    std::string name = "d" + std::to_string(i % 7) + "/c" + std::to_string(i) + ".md";
    // c(i) lies in d(i % 7), and its link goes to c(i + 1) in d((i + 1) % 7), which is where that
    // file is; so every link hits a file except the last one, to c300.
    tree.write(name, "---\ntype: t" + std::to_string(i) + "\n---\n[n](../d" +
                         std::to_string((i + 1) % 7) + "/c" + std::to_string(i + 1) + ".md)\n");
  }
  tree.write("d0/index.md", "# Index\n");
  auto one = load_bundle(tree.root(), {}, 1);
  // The same tree read with one reader and with 256 must produce equal bundles, so nothing in the
  // result may depend on the order in which reads finish.
  auto many = load_bundle(tree.root(), {}, 256);
  ASSERT_TRUE(one && many);
  // d0/index.md does not count toward the 300 concepts.
  EXPECT_EQ(one->concepts.size(), 300u);
  EXPECT_EQ(one->links.size(), 300u);
  EXPECT_TRUE(*one == *many);
}

TEST(LoadBundle, FrontmatterTooLargeAfterAliasesLosesOnlyItsFile) {
  // 10 000 aliases to one 100 KB text would be a gigabyte of frontmatter.
  TempTree tree;
  std::string aliases = "*x";
  for (int i = 1; i < 10'000; ++i) aliases += ",*x";
  // Each of the 10 000 aliases stands for the 100 000-byte text, which makes 10^9 bytes if
  // expanded.
  tree.write("bomb.md", "---\ntype: x\na: &x " + std::string(100'000, 'v') + "\nb: [" + aliases +
                            "]\n---\n");
  tree.write("fine.md", "---\ntype: note\n---\n[b](bomb.md)\n");
  auto bundle = load_bundle(tree.root(), {}, 2);
  ASSERT_TRUE(bundle) << bundle.error();
  ASSERT_EQ(bundle->concepts.size(), 1u);
  EXPECT_EQ(bundle->concepts[0].path, "fine.md");
  EXPECT_EQ(bundle->concepts[0].frontmatter_json, R"({"type":"note"})");
  ASSERT_EQ(bundle->diagnostics.size(), 1u);
  EXPECT_EQ(bundle->diagnostics[0].code + " " + bundle->diagnostics[0].path + " " +
                bundle->diagnostics[0].message,
            "ZAV001 bomb.md invalid YAML frontmatter: frontmatter is too large after alias "
            "expansion");
}

TEST(LoadBundle, FrontmatterThatTheYamlParserCannotGetOverLosesOnlyItsFile) {
  // The parser crashes after failing on a tab before "|" in an explicit key;
  // the first line starts with a byte-order mark.
  TempTree tree;
  // The mark follows the opening delimiter line, so it is the first byte of the frontmatter text.
  tree.write("a.md", "---\n\xEF\xBB\xBF? x:\t|\n---\n");
  tree.write("b.md", "---\n\xEF\xBB\xBF ? _:\t:\n---\n");
  tree.write("fine.md", "---\ntype: note\n---\n");
  auto bundle = load_bundle(tree.root(), {}, 2);
  ASSERT_TRUE(bundle) << bundle.error();
  ASSERT_EQ(bundle->concepts.size(), 1u);
  EXPECT_EQ(bundle->concepts[0].path, "fine.md");
  ASSERT_EQ(bundle->diagnostics.size(), 2u);
  EXPECT_EQ(bundle->diagnostics[0].path + " " + bundle->diagnostics[0].message,
            "a.md invalid YAML frontmatter: frontmatter keys must be strings");
  // Byte 7 is the ':' after '_', counted from the first byte after "---\n", so the mark's three
  // bytes are included in the count.
  EXPECT_EQ(bundle->diagnostics[1].path + " " + bundle->diagnostics[1].message,
            "b.md invalid YAML frontmatter: invalid nested block mapping on the same line at byte "
            "7 line 1 column 8");
}

TEST(LoadBundle, EmptyBundle) {
  TempTree tree;
  tree.write("notes.txt", "not Markdown");
  auto bundle = load_bundle(tree.root(), {}, 256);
  ASSERT_TRUE(bundle);
  // Only Markdown files count, so the bundle holds the root, four empty collections and a count of
  // 0.
  EXPECT_EQ(*bundle, (Bundle{tree.root(), {}, {}, {}, {}, 0}));
}

}  // namespace
}  // namespace zav

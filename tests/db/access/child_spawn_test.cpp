// The second workstations of the tests are this binary run again: they must be this
// very build even when the binary's file is rebuilt or removed while a long run goes on.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

namespace fs = std::filesystem;

// The child of the child: leaves a mark that it ran the test asked for.
TEST(ChildSpawnHelper, Mark) {
    const char* mark = childproc::role("KV_SPAWN_MARK");
    if (!mark) KV_HELPER_SKIP("runs as the second workstation only");
    childproc::touch(mark);
}

// A copy of this binary that removes its own file, then starts a second workstation.
TEST(ChildSpawnHelper, RemoveOwnFileThenSpawn) {
    const char* dir = childproc::role("KV_SPAWN_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    ASSERT_TRUE(fs::remove(std::string(dir) + "/copy_tests"));
    const pid_t pid = childproc::spawn("ChildSpawnHelper.Mark", {{"KV_SPAWN_MARK", std::string(dir) + "/mark"}});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(childproc::wait(pid), 0);
}

TEST(ChildSpawn, AChildIsThisBuildEvenOnceTheBinarysFileIsGone) {
    const std::string dir = childws::make_child_temp();
    ASSERT_FALSE(dir.empty());
    const std::string copy = dir + "/copy_tests";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
    fs::permissions(copy, fs::perms::owner_all);
    std::string filter = "--gtest_filter=ChildSpawnHelper.RemoveOwnFileThenSpawn";
    std::string role = "KV_SPAWN_DIR=" + dir;
    std::string tmp = "TMPDIR=" + dir;
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TMPDIR=", 0) != 0) envp.push_back(*e);
    envp.push_back(role.data());
    envp.push_back(tmp.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(copy.c_str()), filter.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, copy.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    childproc::Reaper reaper{pid};
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    reaper.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(dir + "/mark"));  // the grandchild ran the test it was asked for
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A run split into shards (or writing a report file) hands its variables to every
// process it starts: the second workstation still runs the one test it is named for,
// whichever shard that test would fall in.
TEST(ChildSpawn, AChildRunsItsTestWhateverShardTheParentRuns) {
    const std::string dir = childws::make_child_temp();
    ASSERT_FALSE(dir.empty());
    const std::string mark = dir + "/mark";
    struct Var {
        const char* name;
        std::string value;
    };
    const Var vars[] = {{"GTEST_TOTAL_SHARDS", "1000"}, {"GTEST_SHARD_INDEX", "999"},
                        {"GTEST_OUTPUT", "xml:" + dir + "/parent.xml"}, {"GTEST_FILTER", "Nothing.AtAll"}};
    std::vector<std::pair<std::string, std::optional<std::string>>> kept;
    for (const Var& v : vars) {
        const char* was = std::getenv(v.name);
        kept.emplace_back(v.name, was ? std::optional<std::string>(was) : std::nullopt);
        ::setenv(v.name, v.value.c_str(), 1);
    }
    const pid_t pid = childproc::spawn("ChildSpawnHelper.Mark", {{"KV_SPAWN_MARK", mark}});
    for (const auto& [name, was] : kept) {
        if (was) ::setenv(name.c_str(), was->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
    ASSERT_GT(pid, 0);
    EXPECT_EQ(childproc::wait(pid), 0);
    EXPECT_TRUE(fs::exists(mark)) << "the second workstation ran nothing";
    EXPECT_FALSE(fs::exists(dir + "/parent.xml")) << "the child wrote the parent's report";
    std::error_code ec;
    fs::remove_all(dir, ec);
}

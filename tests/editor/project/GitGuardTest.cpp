// The overrides every git call carries: which driver names a repository's
// attributes and configuration give, and the "-c" settings made of them.

#include "editor/project/GitGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zorv::editor {
namespace {

// Looks for the setting as a whole "key=value" right after a "-c". The bound i + 1 < size also
// holds for an empty list, where size - 1 would wrap round.
bool HasSetting(const std::vector<std::string>& args, const std::string& setting) {
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-c" && args[i + 1] == setting) return true;
    }
    return false;
}

TEST(GitGuard, AttributeNames) {
    GitDriverNames drivers;
    AddAttributeDriverNames("*.psd filter=lfs diff=lfs merge=lfs -text\n"
                            "*.txt\tfilter=evil_1.x\r\n"
                            "# filter=commented is still a token git would not read; naming it is harmless\n"
                            "*.bin filter=bad$(name) diff= filter=\n"
                            "*.c diff=cpp\n",
                            drivers);
    // Names come in order of first appearance and once only: lfs is given by three attributes. The
    // tab and the line end are not part of a name, so evil_1.x arrives without its carriage
    // return. The value with $( ) and the empty ones are skipped without a refusal.
    EXPECT_EQ(drivers.names, (std::vector<std::string>{"lfs", "evil_1.x", "commented", "cpp"}));
    EXPECT_TRUE(drivers.refusal.empty());
}

TEST(GitGuard, ConfiguredNames) {
    // A driver name is what lies between the first and the last dot, so filter.a.b.process gives
    // "a.b", while diff.external has no name. A space or "=" in a driver name refuses the whole
    // set. Section names may hold a space but not "=", since git ends the key of a "-c" setting at
    // the first "=". sections has a default, so rows without any can leave it out.
    const struct {
        const char* config;
        std::vector<std::string> names;
        bool refused;
        std::vector<std::string> sections = {};
    } cases[] = {
        {"core.fsmonitor\nfilter.evil.clean\nfilter.evil.smudge\ndiff.external\ndiff.renames\ndiff.Tool-2.textconv\n",
         {"evil", "Tool-2"}, false},
        {"filter.a.b.process\r\n", {"a.b"}, false},
        {"filter..clean\n", {}, false},
        {"filter.a b.clean\n", {}, true},
        {"diff.x=y.command\n", {}, true},
        {"merge.ours.driver\nmerge.tool\n", {"ours"}, false},
        // Tools, remotes, addresses and commands: any name "-c" can carry.
        {"pager.log\nalias.st\ncredential.https://git.example.com/a b.helper\ncredential.helper\nremote.origin.url\n"
         "submodule.libs/foo.update\ndifftool.my tool.cmd\ngpg.ssh.program\ngpg.format\nprotocol.ext.allow\nuser.name\n",
         {}, false,
         {"pager.log", "alias.st", "credential.https://git.example.com/a b", "remote.origin", "submodule.libs/foo",
          "difftool.my tool", "gpg.ssh", "protocol.ext"}},
        {"remote.a=b.uploadpack\n", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        GitDriverNames drivers;
        AddConfiguredDriverNames(c.config, drivers);
        EXPECT_EQ(drivers.names, c.names);
        EXPECT_EQ(drivers.sections, c.sections);
        // refusal is a text, and empty means accepted; it is printed when the outcome is not the
        // expected one.
        EXPECT_EQ(!drivers.refusal.empty(), c.refused) << drivers.refusal;
    }
}

TEST(GitGuard, TooManyNamesRefuse) {
    GitDriverNames drivers;
    std::string attributes;
    // The <= makes one distinct name more than the limit. The list stops at the limit and the
    // refusal is set, so the caller can tell that a name was left out.
    for (size_t i = 0; i <= kMaxGitDriverNames; ++i) attributes += "f" + std::to_string(i) + " filter=d" + std::to_string(i) + "\n";
    AddAttributeDriverNames(attributes, drivers);
    EXPECT_EQ(drivers.names.size(), kMaxGitDriverNames);
    EXPECT_FALSE(drivers.refusal.empty());
}

TEST(GitGuard, ArgumentsNeutraliseEveryCommandSetting) {
    GitDriverNames drivers;
    drivers.names = {"lfs", "evil"};
    drivers.sections = {"pager.log", "credential.https://h", "gpg.ssh"};
    const std::vector<std::string> args = GitGuardArguments(drivers);
    // The value counts as much as the key: some settings are switched off with false, others are
    // set to empty, and core.pager becomes cat.
    for (const char* setting : {"core.fsmonitor=false", "core.hooksPath=/dev/null", "core.pager=cat", "credential.helper=",
                                "diff.external=", "commit.gpgSign=false", "core.sshCommand=false", "gpg.x509.program=",
                                "log.showSignature=false", "pager.log=false", "credential.https://h.helper=",
                                "merge.evil.driver=", "protocol.file.allow=never"}) {
        EXPECT_TRUE(HasSetting(args, setting)) << setting;
    }
    for (const std::string name : {"lfs", "evil"}) {
        for (const std::string& setting : std::vector<std::string>{"filter." + name + ".clean=", "filter." + name + ".smudge=", "filter." + name + ".process=",
                                          "filter." + name + ".required=false", "diff." + name + ".textconv=",
                                          "diff." + name + ".command="}) {
            EXPECT_TRUE(HasSetting(args, setting)) << setting;
        }
    }
    // Every argument is a "-c" pair, each setting once (a name the configuration repeats included).
    ASSERT_EQ(args.size() % 2, 0u);
    for (size_t i = 0; i < args.size(); i += 2) EXPECT_EQ(args[i], "-c");
    for (size_t i = 1; i < args.size(); i += 2) EXPECT_EQ(std::count(args.begin(), args.end(), args[i]), 1) << args[i];
}

}  // namespace
}  // namespace zorv::editor

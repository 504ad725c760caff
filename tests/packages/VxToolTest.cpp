// vxtool identify and setupinfo, run as a user would, on the real cabinets.

#include "tests/packages/MiniJson.h"
#include "tests/packages/PackagesTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

using namespace vxtest;

namespace {

// The status stays -1 when the pipe could not be opened or the tool was ended by a signal, so it
// cannot be confused with a real exit status, which lies between 0 and 255.
struct ToolRun {
    int status = -1;
    std::string out;
};

// The command runs through the shell, so arguments with blanks must come quoted. Error output is
// discarded and out holds standard output alone. If the tool is not there, the shell itself exits
// with 127.
ToolRun Vxtool(const std::string& args) {
    ToolRun r;
    const std::string cmd = std::string("'") + VXTOOL_PATH + "' " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    std::size_t n;
    // Reads until the end of the output before closing the pipe: a tool with much to print would
    // otherwise block or be cut off. Appending by count also keeps zero bytes.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    // pclose waits for the shell and returns a wait status, not the exit status, so it must be
    // unpacked first.
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Single quotes keep the shell from splitting or expanding a path. The path must not contain a
// single quote itself.
std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

class PackagesVxTool : public ::testing::Test {
protected:
    // The skip returns from SetUp at once and the test body does not run, so the tests can take it
    // that expected_ has been read.
    void SetUp() override {
        if (!HaveFixtures())
            GTEST_SKIP() << "no real-world fixtures beside the repository";
        expected_ = ParseJson(ReadTextFile(FixturesDir() / "EXPECTED.json"));
    }
    Json expected_;
};

TEST_F(PackagesVxTool, IdentifyJsonGivesTheExpectedResultForEveryCabinet) {
    // All cabinets go into a single call, so this also checks that one failure does not stop the
    // rest and that results come in the order of the arguments.
    std::string args = "identify --json";
    for (const Json& c : expected_["cabinets"].array)
        args += " " + Quote((FixturesDir() / c["file"].string).string());
    const ToolRun r = Vxtool(args);
    EXPECT_EQ(r.status, 1); // two cabinets have no setup information
    const Json out = ParseJson(r.out);
    // An assertion, because the loop below uses one index for both arrays.
    ASSERT_EQ(out.size(), expected_["cabinets"].size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Json& c = expected_["cabinets"][i];
        const Json& e = c["expected"];
        SCOPED_TRACE(c["file"].string);
        EXPECT_EQ(out[i]["file"].string, (FixturesDir() / c["file"].string).string());
        EXPECT_EQ(out[i]["identified"].boolean, e["success"].boolean);
        if (!e["success"].boolean) {
            // A cabinet that is not identified still gets an entry, with a null name and not an
            // empty one.
            EXPECT_TRUE(out[i]["name"].isNull());
            continue;
        }
        EXPECT_EQ(out[i]["name"].string, e["name"].string);
        EXPECT_EQ(out[i]["processor"].integer(), e["processor_code"].integer());
        EXPECT_EQ(out[i]["processorName"].string, e["processor_text"].string);
    }
}

// Status 0 means that all files were identified, 1 that at least one was not, and 2 that no file
// was given. An option alone does not count as a file.
TEST_F(PackagesVxTool, IdentifyExitStatusAndTextForm) {
    const std::string good = Quote((FixturesDir() / "cabs/Sample.HPC_SH3.CAB").string());
    const std::string bad = Quote((FixturesDir() / "hostile/x.cab").string());
    ToolRun r = Vxtool("identify " + good);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("identified, processor 3 (SH3), name \"Blackjack Sample\""),
              std::string::npos)
        << r.out;
    r = Vxtool("identify " + good + " " + bad);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("not identified"), std::string::npos);
    EXPECT_EQ(Vxtool("identify").status, 2);
    EXPECT_EQ(Vxtool("identify --json").status, 2);
}

TEST_F(PackagesVxTool, SetupInfoJsonHoldsTheWholeModel) {
    for (const Json& c : expected_["cabinets"].array) {
        SCOPED_TRACE(c["file"].string);
        const ToolRun r =
            Vxtool("setupinfo --json " + Quote((FixturesDir() / c["file"].string).string()));
        const Json& e = c["expected"];
        // On failure nothing may reach standard output, not even an empty object, so a caller can
        // go by the status before parsing.
        if (!e["success"].boolean) {
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.out.empty());
            continue;
        }
        ASSERT_EQ(r.status, 0);
        const Json out = ParseJson(r.out);
        const Json& p = out["Project"];
        EXPECT_EQ(out["reader"].string, e["reader"].string);
        EXPECT_EQ(p["AppName"].string, e["name"].string);
        // This compares with processor_number, while the identify test uses processor_code: the
        // two commands are checked against separate fields.
        EXPECT_EQ(p["ProcessorType"].integer(), e["processor_number"].integer());
        // The tables must be present as arrays even when they are empty, which is the usual case
        // for Strings, Dirs and RegPaths from the XML reader.
        for (const char* key : {"Strings", "Dirs", "Files", "RegPaths", "RegValues", "Shortcuts"})
            EXPECT_EQ(out[key].kind, Json::Kind::Array) << key;
        const auto& files = c["install_files"].array;
        ASSERT_EQ(out["Files"].size(), files.size());
        // Files are searched by name since their order is not part of the expectation. The source
        // entry must match too, except in cabinets of kind "rebuilt", where the name is enough.
        // The size check before this loop catches surplus files.
        for (const Json& f : files) {
            bool found = false;
            for (const Json& m : out["Files"].array)
                found = found || (m["FileName"].string == f["dest_name"].string &&
                                  (m["SourceEntry"].string == f["source_entry"].string ||
                                   c["kind"].string == "rebuilt"));
            EXPECT_TRUE(found) << f["dest_name"].string;
        }
        // The expected header values are compared for the binary reader only; the XML reader has
        // no such header to take a provider or versions from.
        if (e["reader"].string == "binary") {
            const Json& h = c["binary_header"];
            EXPECT_EQ(p["Provider"].string, h["provider"].string);
            EXPECT_EQ(p["MinOSVersion"].string, h["min_os"].string);
            EXPECT_EQ(out["RegValues"].size(),
                      static_cast<std::size_t>(h["counts"]["regvals"].integer()));
        }
    }
}

TEST_F(PackagesVxTool, SetupInfoFailures) {
    // An unusable file and a path that does not exist both give 1; only a call without a file
    // gives 2.
    EXPECT_EQ(
        Vxtool("setupinfo --json " + Quote((FixturesDir() / "hostile/x.cab").string())).status, 1);
    EXPECT_EQ(Vxtool("setupinfo --json /nonexistent/a.cab").status, 1);
    EXPECT_EQ(Vxtool("setupinfo").status, 2);
    const ToolRun text =
        Vxtool("setupinfo " + Quote((FixturesDir() / "cabs/fdj-FlashSMS.cab").string()));
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("Stickler FlashSMS"), std::string::npos);
}

} // namespace

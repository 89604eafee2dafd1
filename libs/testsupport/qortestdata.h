#ifndef QOR_TESTDATA_H
#define QOR_TESTDATA_H

// Where the tests find the outside captures (real recordings that are not
// part of the project). The folder is set at configure time (QOR_TESTDATA_DIR,
// by default ../shared/testdata beside the source tree) and can be moved for
// one run with the environment variable of the same name.
//
// A test that needs a capture asks for it and skips when it is absent, with
// one line naming the path, so a clone of the project alone passes:
//
//   GoogleTest:  QOR_REQUIRE_CAPTURE(path, "cat_034_048.pcap");
//   QtTest:      QOR_QREQUIRE_CAPTURE(path, "cat_034_048.pcap");
//
// A capture that is present but unreadable or empty is the test's to fail.
// When the folder exists (always in CI), scripts/test.sh fails the run if any
// test printed the skip line: every capture test must then run.

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace qor {
namespace testdata {

// The folder of the outside captures.
inline std::string dir()
{
    const char* env = std::getenv("QOR_TESTDATA_DIR");
    return env && *env ? std::string(env) : std::string(QOR_TESTDATA_DIR);
}

// Path of a capture inside that folder (whether it exists or not).
inline std::string path(const char* name)
{
    return dir() + "/" + name;
}

inline bool exists(const std::string& file)
{
    struct stat st;
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The text every skipped capture test prints; .ci/run looks for it.
inline std::string skipMessage(const std::string& file)
{
    return "capture not found: " + file;
}

}  // namespace testdata
}  // namespace qor

#define QOR_REQUIRE_CAPTURE(var, name)                                       \
    const std::string var = ::qor::testdata::path(name);                     \
    if (!::qor::testdata::exists(var))                                       \
        GTEST_SKIP() << ::qor::testdata::skipMessage(var)

#define QOR_QREQUIRE_CAPTURE(var, name)                                      \
    const std::string var = ::qor::testdata::path(name);                     \
    if (!::qor::testdata::exists(var))                                       \
        QSKIP(::qor::testdata::skipMessage(var).c_str())

#endif

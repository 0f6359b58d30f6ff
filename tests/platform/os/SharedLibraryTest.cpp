// Libraries opened on first use: a library that is there gives its functions; a missing library
// or function gives the message the user sees (what cannot be done, the library, its package),
// and asking again gives the same answer without loading again.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/os/SharedLibrary.h"

namespace {

TEST(SharedLibrary, FindsTheFunctionsOfALibraryThatIsThere) {
  TSharedLibrary Library("libm.so.6", "libc6", "Sums cannot be made");
  double (*Cos)(double) = nullptr;
  double (*Sqrt)(double) = nullptr;
  EXPECT_EQ(Library.Load({{Cos, "cos"}, {Sqrt, "sqrt"}}), u"");
  ASSERT_TRUE(Cos && Sqrt);
  EXPECT_EQ(Cos(0.0), 1.0);
  EXPECT_EQ(Sqrt(16.0), 4.0);
}

TEST(SharedLibrary, SaysWhatIsMissingAndWhichPackageInstallsIt) {
  struct TCase {
    const char* SoName;
    const char* Function;
  };
  const TCase Cases[] = {
      {"libtessor-no-such-library.so.7", "cos"},  // no library
      {"libm.so.6", "tessor_no_such_function"},    // the library, without the function
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.SoName);
    TSharedLibrary Library(C.SoName, "libexample9", "Example files cannot be read");
    void (*Function)() = nullptr;
    const String First = Library.Load({{Function, C.Function}});
    EXPECT_EQ(First.rfind(u"Example files cannot be read: the library " + FromUtf8(C.SoName) +
                              u" is missing or broken (install the package libexample9)",
                          0),
              0u)
        << ToUtf8(First);
    EXPECT_EQ(Function, nullptr);
    EXPECT_EQ(Library.Load({{Function, C.Function}}), First);
  }
}

}  // namespace

// Helpers shared by the class library tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/rtl/System.h"

namespace ClassesTestSupport {

// The message of the E that f raises; a failure when it raises nothing or something else.
template <class E, class F>
String MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  } catch (const Exception& e) {
    ADD_FAILURE() << "other exception: " << e.what();
    return String();
  }
  ADD_FAILURE() << "no exception";
  return String();
}

}  // namespace ClassesTestSupport

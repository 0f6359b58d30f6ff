// Program entry: initialises the platform and the units in order, runs, finalises.
#include "platform/rtl/System.h"

int main(int, char**) {
  return 0;
}

#pragma once
// The editor with its recovery copies in a data folder of the test's own, so that no test
// reads or leaves a copy in the user's real data folder.

#include "editor/tests/editor_fixture.h"

#include <QByteArray>
#include <QTemporaryDir>

namespace kc::testing {

class UnsavedWorkTest : public EditorTest {
 protected:
  UnsavedWorkTest() : oldDataHome_(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
  }
  ~UnsavedWorkTest() override {
    if (oldDataHome_.isEmpty())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", oldDataHome_);
  }

  QTemporaryDir dataHome;

 private:
  QByteArray oldDataHome_;
};

}  // namespace kc::testing

#include "base/descriptor.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include <gtest/gtest.h>

namespace tessarel {
namespace {

// Whether `fd` still names an open descriptor of this process.
bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

int fresh() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(Descriptor, ClosesWhenItsOwnerGoes) {
  int fd = fresh();
  { Descriptor owner(fd); EXPECT_TRUE(owner.valid()); }
  EXPECT_FALSE(is_open(fd));
}

TEST(Descriptor, MovingHandsItOnAndClosesOnlyOnce) {
  int fd = fresh();
  Descriptor first(fd);
  Descriptor second(std::move(first));
  EXPECT_FALSE(first.valid());
  EXPECT_EQ(second.get(), fd);

  int other = fresh();
  Descriptor third(other);
  third = std::move(second);  // `other` is closed, `fd` moves over
  EXPECT_FALSE(is_open(other));
  EXPECT_TRUE(is_open(fd));
  third.reset();
  EXPECT_FALSE(is_open(fd));
  EXPECT_FALSE(third.valid());
}

TEST(Descriptor, ReleaseLeavesItOpenAndCloseReportsTheOutcome) {
  int fd = fresh();
  {
    Descriptor owner(fd);
    EXPECT_EQ(owner.release(), fd);
  }
  EXPECT_TRUE(is_open(fd));
  Descriptor owner(fd);
  EXPECT_TRUE(owner.close());
  EXPECT_FALSE(is_open(fd));
  EXPECT_TRUE(owner.close());  // nothing left to close
  // A number that names no descriptor fails to close, and says so.
  int gone = fresh();
  ::close(gone);
  EXPECT_FALSE(Descriptor(gone).close());
}

}  // namespace
}  // namespace tessarel

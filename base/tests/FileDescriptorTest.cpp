// The owner of a descriptor closes it exactly once, whoever ends up holding it.
#include "base/FileDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(FileDescriptorTest, ClosesWhenTheLastOwnerGoes)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        FileDescriptor reader(fds[0]);
        FileDescriptor moved;
        {
            FileDescriptor writer(fds[1]);
            moved = std::move(writer);
            EXPECT_FALSE(writer.valid());
        }
        EXPECT_TRUE(isOpen(fds[1])) << "the moved-from owner closed it";
        EXPECT_TRUE(writeAll(moved.get(), "ab", 2));
        EXPECT_TRUE(moved.close());
        EXPECT_FALSE(isOpen(fds[1]));
        EXPECT_FALSE(moved.close()) << "closed twice";
        char got[3] = {};
        EXPECT_EQ(::read(reader.get(), got, sizeof got), 2);
        EXPECT_STREQ(got, "ab");
    }
    EXPECT_FALSE(isOpen(fds[0]));
}

TEST(FileDescriptorTest, ReleaseHandsTheDescriptorOverAndResetTakesAnother)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    FileDescriptor owner(fds[0]);
    const int released = owner.release();
    EXPECT_EQ(released, fds[0]);
    EXPECT_FALSE(owner.valid());
    owner.reset(fds[1]);
    EXPECT_TRUE(isOpen(fds[0]));
    owner.reset(released);
    EXPECT_FALSE(isOpen(fds[1]));
    EXPECT_FALSE(writeAll(-1, "x", 1));
}

}  // namespace

// The file services: the directory search (which names match, in what order) and the
// whole reads and writes on a descriptor.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pelmora-files-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void make_file(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  std::vector<std::string> matches(const std::string& mask) {
    std::vector<std::string> names;
    pc::FileSearch search;
    for (bool found = search.first((dir_ + "/" + mask).c_str()); found; found = search.next())
      names.push_back(search.name());
    return names;
  }
  std::string dir_;
};

TEST_F(FilesTest, SearchListsOrdinaryFilesSortedWithoutHiddenNames) {
  make_file("b.txt", "12345");
  make_file("a.txt", "");
  make_file("c.dat", "x");
  make_file(".hidden.txt", "x");
  std::filesystem::create_directory(dir_ + "/d.txt");
  std::filesystem::create_symlink(dir_ + "/c.dat", dir_ + "/e.txt");
  ::mkfifo((dir_ + "/f.txt").c_str(), 0600);
  std::filesystem::create_symlink(dir_ + "/d.txt", dir_ + "/g.txt");     // to a folder
  std::filesystem::create_symlink(dir_ + "/gone.txt", dir_ + "/h.txt");  // to nothing
  using Names = std::vector<std::string>;
  EXPECT_EQ(matches("*.*"), (Names{"a.txt", "b.txt", "c.dat", "e.txt"}));
  EXPECT_EQ(matches("*.txt"), (Names{"a.txt", "b.txt", "e.txt"}));
  EXPECT_EQ(matches("?.dat"), (Names{"c.dat"}));
  EXPECT_EQ(matches("*.none"), Names{});

  pc::FileSearch search;
  ASSERT_TRUE(search.first((dir_ + "/b.*").c_str()));
  EXPECT_EQ(search.size(), 5u);
  EXPECT_FALSE(search.next());
  EXPECT_FALSE(search.first((dir_ + "/no-such-folder/*.*").c_str()));
}

// The sort compares names eight bytes at a time: names that agree over one or more whole
// steps, end at a step's edge or inside it, or hold bytes above 127 come out in byte order.
TEST(NameListTest, SortsInByteOrder) {
  std::vector<std::string> names = {
      "file0000010.txt", "file0000001.txt", "file000000", "file0000001", "abcdefgh",
      "abcdefg",         "abcdefghi",       "abcdefgh\xFF", "abcdefgh ", "\xC3\xA9t\xC3\xA9",
      "Zebra",           "a",               "B",             "same-prefix-for-sixteen-A",
      "same-prefix-for-sixteen-",           "same-prefix-for-sixteen-B", "~",  "b"};
  for (int i = 0; i < 300; ++i) names.push_back("many" + std::to_string(i * 7919 % 300));
  pc::NameList list;
  for (const std::string& name : names) list.add(name);
  list.sort();
  std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned
  ASSERT_EQ(list.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(list[i], names[i]) << i;

  list.keep_if([](const char* name) { return name[0] != 'm'; });
  EXPECT_EQ(list.size(), names.size() - 300);
  EXPECT_STREQ(list[list.size() - 1], "\xC3\xA9t\xC3\xA9");
}

TEST_F(FilesTest, WholeReadsAndWrites) {
  const std::string path = dir_ + "/data";
  const std::string data(100000, 'x');  // more than a pipe or one write may take at once
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(pc::write_all(fd, data.data(), data.size()));
  ::close(fd);

  std::string back(data.size() + 10, '\0');
  fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_EQ(pc::read_all(fd, back.data(), back.size()), static_cast<ssize_t>(data.size()));
  ::close(fd);
  EXPECT_EQ(back.substr(0, data.size()), data);

  fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_FALSE(pc::write_all(fd, "x", 1));
  ::close(fd);
  EXPECT_EQ(pc::read_all(-1, back.data(), 1), -1);
}

}  // namespace

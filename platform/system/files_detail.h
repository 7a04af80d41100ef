// What only the tests of the file writer need: a way to stop a replacement at the moment
// a kill would cost the most, and the way taken where the file system has no unnamed files.
#pragma once

namespace pc::files_detail {

struct WriterSeams {
  // Write through a hidden file of a random name, as on a file system without unnamed
  // files (O_TMPFILE).
  bool named_temp_only = false;
  // Called once the new content is whole on the disk, before it takes the file's owner,
  // permissions and name.
  void (*on_written)() = nullptr;
};

WriterSeams& writer_seams();

}  // namespace pc::files_detail

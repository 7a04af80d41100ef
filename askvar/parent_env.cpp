// The change to the shell's environment block. The platform provides the block (its
// bytes and capacity) in place of the command interpreter's; both ways of storing edit it
// as the interpreter's own block would be edited, and the platform hands the change over.
#include <cstring>
#include <string>

#include "askvar/askvar.h"
#include "screen/dos.h"
#include "screen/screen.h"

namespace {

// The length of the string at offset, never reading past the capacity.
std::size_t string_length(const EnvBlock& env, std::size_t offset) {
  const void* zero = std::memchr(env.bytes + offset, 0, env.capacity - offset);
  return zero == nullptr ? env.capacity - offset
                         : static_cast<std::size_t>(static_cast<const uint8_t*>(zero) -
                                                    (env.bytes + offset));
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name_ignoring_case(const char* entry, const std::string& name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (upper(entry[i]) != upper(name[i])) return false;
  return entry[name.size()] == '=';
}

// Puts entry at offset with its closing 0 and the list's closing 0 after it.
void append_entry(const EnvBlock& env, std::size_t offset, const std::string& entry) {
  std::memcpy(env.bytes + offset, entry.c_str(), entry.size() + 1);
  env.bytes[offset + entry.size() + 1] = 0;
}

}  // namespace

std::size_t env_end_offset(const EnvBlock& env) {
  if (env.capacity == 0 || env.bytes[0] == 0) return 0;
  for (std::size_t i = 1; i < env.capacity; ++i)
    if (env.bytes[i] == 0 && env.bytes[i - 1] == 0) return i;
  return env.capacity - 1;  // no closing 0: the block's last byte stands for it
}

void remove_env_entry(const char* prefix, const EnvBlock& env) {
  const std::size_t prefix_len = std::strlen(prefix);
  const std::size_t end = env_end_offset(env);
  std::size_t at = 0;
  while (at < end && env.bytes[at] != 0) {
    const std::size_t len = string_length(env, at);
    if (len >= prefix_len && std::memcmp(env.bytes + at, prefix, prefix_len) == 0) {
      // Everything after it, through the list's closing 0, moves down over it.
      const std::size_t next = at + len + 1;
      std::memmove(env.bytes + at, env.bytes + next, end + 1 - next);
      return;
    }
    at += len + 1;
  }
}

StoreStatus store_via_root_shell(const EnvBlock& env, const char* name, const char* value) {
  const std::string entry = std::string(name) + "=" + value;
  remove_env_entry((std::string(name) + "=").c_str(), env);
  // A removal needs no room: it is done, whatever space is left.
  if (*value == '\0') return StoreStatus::stored;
  const std::size_t used = env_end_offset(env);
  // One byte more than the entry takes is asked for.
  if (entry.size() + 1 + used + 2 > env.capacity) return StoreStatus::no_room;
  append_entry(env, used, entry);
  return StoreStatus::stored;
}

StoreStatus store_via_arena_scan(const EnvBlock& env, const char* name, const char* value) {
  std::string upper_name(name);
  for (char& c : upper_name) c = upper(c);
  const std::size_t end = env_end_offset(env);
  std::size_t kept = 0;
  for (std::size_t at = 0; at < end && env.bytes[at] != 0;) {
    const std::size_t len = string_length(env, at);
    const char* entry = reinterpret_cast<const char*>(env.bytes + at);
    if (!(len > upper_name.size() && same_name_ignoring_case(entry, upper_name))) {
      std::memmove(env.bytes + kept, env.bytes + at, len + 1);
      kept += len + 1;
    }
    at += len + 1;
  }
  env.bytes[kept] = 0;
  if (*value == '\0') return StoreStatus::stored;
  const std::string entry = upper_name + "=" + value;
  if (kept + entry.size() + 2 > env.capacity) return StoreStatus::no_room;
  append_entry(env, kept, entry);
  return StoreStatus::stored;
}

StoreStatus store_variable(const char* name, const char* value) {
  const EnvBlock env{env_block(), env_block_capacity()};
  const uint16_t version = dos_version();
  const int major = version & 0xFF, minor = version >> 8;
  const bool root_shell = major > 3 || (major == 3 && minor >= 30);
  if (env.bytes == nullptr) {
    console_printf("Fatal error! Failed to get the arena of the environment.\n");
    return StoreStatus::no_block;
  }
  if (root_shell) {
    const StoreStatus status = store_via_root_shell(env, name, value);
    if (status == StoreStatus::no_room) console_printf("\nInsufficient environment space!\n");
    return status;
  }
  const StoreStatus status = store_via_arena_scan(env, name, value);
  if (status == StoreStatus::no_room)
    console_printf("Warning! There is not enough environment space to set the variable.\n");
  return status;
}

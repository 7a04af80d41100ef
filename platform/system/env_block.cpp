// The command interpreter's environment block, as AskVar edits it, and the way its
// change reaches the shell that ran the program.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../pc/pc.h"

extern char** environ;

namespace pc {

namespace {

struct Block {
  std::vector<uint8_t> bytes;
  std::map<std::string, std::string> initial;  // what the shell has now
};

std::map<std::string, std::string> entries_of(const uint8_t* block, std::size_t capacity) {
  std::map<std::string, std::string> out;
  std::size_t i = 0;
  while (i < capacity && block[i] != 0) {
    const char* entry = reinterpret_cast<const char*>(block + i);
    const std::size_t len = strnlen(entry, capacity - i);
    const std::string text(entry, len);
    const auto eq = text.find('=');
    // The first definition of a name is the one a lookup finds.
    if (eq != std::string::npos && eq > 0) out.emplace(text.substr(0, eq), text.substr(eq + 1));
    i += len + 1;
  }
  return out;
}

// The bytes the inherited environment takes as a block: its strings with their closing 0
// bytes and the list's own closing 0.
std::size_t inherited_bytes() {
  std::size_t used = 1;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) used += std::strlen(*e) + 1;
  return used;
}

Block& block() {
  static Block b = [] {
    Block init;
    init.bytes.assign(env_block_capacity(), 0);
    if (inherited_bytes() > init.bytes.size()) {
      init.bytes.clear();  // no block to find
      return init;
    }
    std::size_t used = 0;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
      const std::size_t len = std::strlen(*e);
      std::memcpy(init.bytes.data() + used, *e, len + 1);
      used += len + 1;
    }
    init.initial = entries_of(init.bytes.data(), init.bytes.size());
    return init;
  }();
  return b;
}

bool is_shell_name(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '_')) return false;
  return true;
}

// Single quotes keep every byte as it is; a quote itself is closed, escaped and reopened.
std::string quoted(const std::string& value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// A shell takes what is assigned to a variable that holds numbers (declare -i and typeset
// -i, ksh93's and zsh's floats, and the shells' own RANDOM, SECONDS, OPTIND and the like)
// as arithmetic, and arithmetic runs the commands of an array subscript: no quoting stops
// that. So the value is assigned only where the name keeps text as text, which the code
// tests when it runs, in the shell and with the attributes it has then: a blank assigned
// to the name in a subshell must read back as that blank. A number variable, a read-only
// one or one the shell keeps for itself fails the test; the value is not assigned, a line
// on standard error says so, and the code ends false. Every value gets the test, digits
// and marks alone too: a phone number typed into a number variable is arithmetic
// ("555-1234" becomes -679), "08" is a bad octal number in some shells, and zsh sets the
// variable to 0 even where the arithmetic fails ("-", ":", "1/0"). The blank of the test
// is the one text that is harmless as arithmetic and still tells text from number.
std::string export_code(const std::string& name, const std::string& value) {
  const std::string refusal = std::string(program_name()) + ": " + name +
                              " not set: the shell keeps that variable for numbers or for itself";
  return "if (" + name + "=' ' && [ \"$" + name + "\" = ' ' ]) 2>/dev/null; then export " + name +
         "=" + quoted(value) + "; else printf '%s\\n' " + quoted(refusal) + " >&2; false; fi\n";
}

}  // namespace

std::size_t env_block_capacity() {
  const char* size = std::getenv("PELMORA_ENV_SIZE");
  if (size != nullptr && *size != '\0') {
    char* end = nullptr;
    const long v = std::strtol(size, &end, 10);
    // At least room for an empty list; a block larger than DOS could hold is allowed.
    if (*end == '\0' && v >= 2 && v <= 16 * 1024 * 1024) return static_cast<std::size_t>(v);
  }
  return inherited_bytes() + 32 * 1024;
}

uint8_t* env_block() {
  Block& b = block();
  return b.bytes.empty() ? nullptr : b.bytes.data();
}

std::string env_block_changes(std::string* refused) {
  const Block& b = block();
  const auto now = entries_of(b.bytes.data(), b.bytes.size());
  std::string code;
  auto refuse = [&](const std::string& name) {
    if (refused != nullptr) *refused += name + "\n";
  };
  for (const auto& [name, value] : b.initial) {
    if (now.count(name) != 0) continue;
    if (!is_shell_name(name)) refuse(name);
    else code += "unset " + name + "\n";
  }
  for (const auto& [name, value] : now) {
    const auto was = b.initial.find(name);
    if (was != b.initial.end() && was->second == value) continue;
    if (!is_shell_name(name)) refuse(name);
    else code += export_code(name, value);
  }
  return code;
}

bool publish_env_block(std::FILE* out) {
  std::string refused;
  const std::string code = env_block_changes(&refused);
  std::size_t start = 0;
  while (start < refused.size()) {
    const auto end = refused.find('\n', start);
    std::fprintf(stderr, "%s: cannot hand '%s' to the shell: not a variable name\n",
                 program_name(), visible(refused.substr(start, end - start)).c_str());
    start = end + 1;
  }
  if (!code.empty() && std::fwrite(code.data(), 1, code.size(), out) != code.size()) return false;
  return std::fflush(out) == 0;
}

}  // namespace pc

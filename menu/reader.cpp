// The menu definition reader: the menu file with its directives, position, title and item
// lines, and the command-line form. Lines are measured in characters (a UTF-8 sequence is
// one); texts that reach the screen are turned into code page 437 before they are sized.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "menu/menu.h"
#include "screen/dos.h"
#include "screen/runtime.h"
#include "screen/screen.h"

namespace {

const char DEFAULT_SCREEN_FILE[] = "QXSCREEN.DAT";

// Bytes of the UTF-8 character at text; a byte that starts no valid sequence is one.
std::size_t char_length(const char* text) {
  const unsigned char c = static_cast<unsigned char>(text[0]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  return n;
}

// Reads a menu file in pieces, as the reader's fixed fields take them: a piece ends after
// its line feed or after a given number of characters, and the rest of a longer line is
// the next piece. Only as much of a line is held as the next piece needs, so a line of
// any length is read in bounded memory.
class LineReader {
 public:
  explicit LineReader(TextFile& file) : file_(file) {}

  bool read(std::string& piece, std::size_t chars) {
    // A character takes at most four bytes: that many are enough for any piece.
    while (!line_ended_in_pending() && pending_.size() < chars * 4 && load()) {
    }
    if (pending_.empty()) return false;
    std::size_t bytes = 0;
    for (std::size_t n = 0; n < chars && bytes < pending_.size(); ++n) {
      const bool line_end = pending_[bytes] == '\n';
      bytes += std::min(char_length(pending_.c_str() + bytes), pending_.size() - bytes);
      if (line_end) break;
    }
    piece.assign(pending_, 0, bytes);
    pending_.erase(0, bytes);
    return true;
  }

 private:
  bool line_ended_in_pending() const { return pending_.find('\n') != std::string::npos; }

  // One more stretch of the current line; false at the end of the file.
  bool load() {
    char buffer[1024];
    std::size_t read = 0;
    if (!file_.read_line(buffer, sizeof buffer, &read)) return false;
    // A zero byte ends what is kept of its stretch, but only the line feed ends the line.
    const std::size_t length = std::strlen(buffer);
    const bool line_end = buffer[read - 1] == '\n';
    pending_.append(buffer, length);
    if (line_end && (length == 0 || buffer[length - 1] != '\n')) pending_ += '\n';
    return true;
  }

  TextFile& file_;
  std::string pending_;
};

void drop_last_char(std::string& line) {
  if (!line.empty()) line.pop_back();
}

void pad_to(char* text, std::size_t size, std::size_t width) {
  std::size_t length = std::strlen(text);
  if (width > size - 1) width = size - 1;
  while (length < width) text[length++] = ' ';
  text[width] = '\0';
}

void too_many_items() {
  std::printf("\nPelmora error: Too many items (at most %d)\n", MAX_ITEMS);
}

// Opens the file as named, then along PATH. Only an ordinary file is a menu file: a
// folder, a device (/dev/zero never ends) or a pipe (which may never be written) is
// refused at once, as a file that is not there.
bool open_menu_file(TextFile& file, const char* name) {
  auto try_open = [&](const char* path) { return file.open(path, true); };
  if (try_open(name)) return true;
  std::string found;
  return search_path(name, found) && try_open(found.c_str());
}

void set_hot_keys_flag(Menu& menu) {
  if (static_cast<int8_t>(menu.hot_key[0]) > 20) menu.options |= FLAG_HOT_KEYS;
}

int16_t narrow(std::size_t value) { return static_cast<int16_t>(value); }

}  // namespace

void copy_cells(char* field, std::size_t size, const char* text) {
  std::size_t n = std::min(std::strlen(text), size - 1);
  std::memcpy(field, text, n);
  field[n] = '\0';
}

void copy_name(char* field, std::size_t size, const char* text) {
  std::size_t n = std::strlen(text);
  if (n > size - 1) {
    n = size - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(field, text, n);
  field[n] = '\0';
}

void show_file_error(const char* message) {
  // Quiet: without any display the message goes to standard error, as one line that
  // begins with the program's name; the line breaks around it are for the screen.
  if (open_display(true)) {
    console_printf("%s", to_screen_text(message).c_str());
  } else {
    std::string line = message;
    while (!line.empty() && (line.front() == '\n' || line.front() == '\r')) line.erase(0, 1);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::fprintf(stderr, "%s: %s\n", program_name(), visible(line).c_str());
    std::fflush(stderr);
  }
}

int read_menu_file(const char* file_arg, Menu& menu) {
  char name[FILE_NAME_SIZE];
  copy_name(name, file_arg[0] != '\0' ? file_arg + 1 : file_arg);
  TextFile file;
  if (!open_menu_file(file, name)) {
    std::string message = "\n\rPelmora error: Cannot open input file \"";
    message += name;
    message += "\".\n\r";
    show_file_error(message.c_str());
    return READ_CANNOT_OPEN;
  }
  const int status = read_menu_lines(file, menu);
  file.close();
  return status;
}

int read_menu_lines(TextFile& file, Menu& menu) {
  LineReader reader(file);
  std::string line;

  // Missing lines read as empty: a file that ends early gives a menu at 0, 0 with no title
  // and no items rather than garbage.
  bool more = reader.read(line, ITEM_LINE_CHARS);
  while (more && line[0] == '#') {
    if (!apply_directive(menu, line.c_str())) return READ_DEFINITION_ERROR;
    more = reader.read(line, ITEM_LINE_CHARS);
  }
  std::string column_line = more ? line.substr(0, COLUMN_LINE_CHARS) : std::string();
  drop_last_char(column_line);
  std::string line_number_line;
  if (!reader.read(line_number_line, LINE_NUMBER_LINE_CHARS)) line_number_line.clear();
  drop_last_char(line_number_line);
  std::string title_line;
  if (!reader.read(title_line, TITLE_LINE_CHARS)) title_line.clear();
  drop_last_char(title_line);

  if (title_line[0] == ';') {
    menu.no_title = 1;
    menu.title[0] = '\0';
  } else if (!expand_title(title_line.c_str(), menu.title)) {
    return READ_DEFINITION_ERROR;
  }

  int count = 0;
  while (reader.read(line, ITEM_LINE_CHARS)) {
    if (count == MAX_ITEMS) {
      too_many_items();
      return READ_DEFINITION_ERROR;
    }
    ItemFields fields;
    clear_item_fields(fields);
    if (!parse_item_line(line.c_str(), fields)) return READ_DEFINITION_ERROR;
    if (fields.present & FIELD_CODE) menu.exit_code[count] = static_cast<uint8_t>(fields.code & 0xFF);
    if (fields.present & FIELD_TEXT) copy_cells(menu.item_text[count], fields.text);
    if (fields.present & FIELD_HOT_KEY) {
      menu.hot_key[count] = fields.hot_key;
      // A hot key cut off with the end of an over-long text keeps working as a key, but
      // its mark must stay inside the item's text.
      menu.hot_key_pos[count] = fields.hot_key_pos < ITEM_TEXT_SIZE - 1 ? fields.hot_key_pos : 0;
    }
    if (fields.present & FIELD_STATUS) copy_cells(menu.status_text[count], fields.status);
    if (fields.present & FIELD_HELP) {
      if (fields.help_kind == 'I') {
        menu.help_file[count][0] = ' ';
        copy_name(menu.help_file[count] + 1, FILE_NAME_SIZE - 1, fields.help_spec);
      } else if (fields.help_kind == 'X') {
        copy_name(menu.help_arg[count], fields.help_spec);
      }
    }
    if (fields.present & FIELD_HELP_DIRECT) menu.help_direct[count] = 1;
    ++count;
  }
  set_hot_keys_flag(menu);
  menu.item_count = narrow(count);

  const std::size_t title_length = std::strlen(menu.title);
  std::size_t width = title_length + 13;
  for (int i = 0; i < count; ++i) {
    char* text = menu.item_text[i];
    std::size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n') text[--length] = '\0';
    width = std::max(width, length);
  }
  // Wider than the item field cannot be drawn; the window never reads past it.
  width = std::min<std::size_t>(width, MAX_TEXT_WIDTH);
  menu.text_width = narrow(width);
  for (int i = 0; i < count; ++i) pad_to(menu.item_text[i], ITEM_TEXT_SIZE, width + 2);
  menu.title_length = narrow(title_length + 1);

  menu.column = to_int16(column_line.c_str());
  menu.line = to_int16(line_number_line.c_str());
  // A height below 0 (#Window -3) would turn the window inside out; it counts as not given.
  if (menu.rows <= 0) menu.rows = menu.item_count;
  if (std::strlen(menu.screen_file) < 2) std::strcpy(menu.screen_file, DEFAULT_SCREEN_FILE);
  return READ_OK;
}

bool expand_title(const char* raw, char (&title)[TITLE_SIZE]) {
  std::string out;
  for (std::size_t i = 0; raw[i] != '\0';) {
    if (raw[i] == '%' && (i == 0 || raw[i - 1] != '`')) {
      const char* close = std::strchr(raw + i + 1, '%');
      if (close == nullptr) {
        std::fputs("\nPelmora error: Missing %", stdout);
        std::fputs(" in menu title\n", stdout);
        return false;
      }
      std::string name(raw + i + 1, close);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (name.size() > 13) name = name.substr(0, 12) + name.back();
      if (const char* value = get_env(name.c_str())) out += value;
      i = static_cast<std::size_t>(close - raw) + 1;
    } else {
      out += raw[i++];
    }
  }
  copy_cells(title, to_screen_text(out).c_str());
  return true;
}

void clear_item_fields(ItemFields& fields) {
  std::memset(&fields, 0, sizeof fields);
  fields.hot_key = ' ';
  fields.help_kind = ' ';
}

bool next_item_field(const char* line, std::size_t& pos, char* field, char& separator) {
  std::size_t n = 0;
  while (line[pos] != '\0') {
    const char c = line[pos];
    const bool escaped = pos > 0 && line[pos - 1] == '`';
    if (!escaped && (c == '|' || c == '>' || c == '<' || c == '\n')) break;
    if (n < FIELD_SIZE - 1) field[n++] = c;
    ++pos;
  }
  field[n] = '\0';
  separator = line[pos];
  if (separator != '\0') ++pos;
  return separator != '\n' && separator != '\0' && line[pos] != '\0';
}

bool expand_env_refs(char* field, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; field[i] != '\0';) {
    const char c = field[i];
    if (c == '`') {
      if (field[i + 1] == '~') {
        out += "`~";
        i += 2;
      } else if (field[i + 1] == '\0') {
        ++i;
      } else {
        out += field[i + 1];
        i += 2;
      }
      continue;
    }
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    std::string name;
    std::size_t j = i + 1;
    for (;; ++j) {
      if (field[j] == '%') break;
      if (field[j] == '\0' || name.size() == 12) {
        // The field is shown as written; where a name ran too long, the scan's stopping
        // place shows as a line break.
        std::string shown(field);
        if (field[j] != '\0') shown[j] = '\n';
        std::fputs("\nPelmora error: Missing % in ", stdout);
        std::printf("`%s'\n", shown.c_str());
        return false;
      }
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(field[j])));
    }
    if (const char* value = get_env(name.c_str())) out += value;
    i = j + 1;
  }
  copy_name(field, size, out.c_str());
  return true;
}

bool parse_item_line(const char* line, ItemFields& fields) {
  char field[FIELD_SIZE];
  std::size_t pos = 0;
  char separator = '\0';
  bool more = next_item_field(line, pos, field, separator);
  if (!expand_env_refs(field, sizeof field)) return false;
  std::string text = to_screen_text(field);

  if (text[0] == '!') {
    std::string prefix = text.substr(0, 5);
    prefix[0] = '0';
    const std::size_t colon = prefix.rfind(':');
    if (colon != std::string::npos) {
      prefix.erase(colon);
      text.erase(0, colon + 1);
    }
    fields.code = to_int16(prefix.c_str());
    fields.present |= FIELD_CODE;
  }

  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`' && i + 1 < text.size() && text[i + 1] == '~') {
      shown += '~';
      ++i;
    } else if (text[i] == '~') {
      // The character after the "~" is the key (none at the very end of the text).
      fields.hot_key = i + 1 < text.size() ? text[i + 1] : '\0';
      fields.hot_key_pos = static_cast<uint8_t>(std::min<std::size_t>(shown.size() + 1, 255));
      fields.present |= FIELD_HOT_KEY;
    } else {
      shown += text[i];
    }
  }
  copy_cells(fields.text, (" " + shown).c_str());
  fields.present |= FIELD_TEXT;

  while (more) {
    const char role = separator;
    more = next_item_field(line, pos, field, separator);
    if (!expand_env_refs(field, sizeof field)) return false;
    if (role == '|') {
      copy_cells(fields.status, to_screen_text(field).c_str());
      pad_to(fields.status, sizeof fields.status, STATUS_WIDTH);
      fields.present |= FIELD_STATUS;
    } else {
      fields.help_kind = role == '>' ? 'I' : 'X';
      const char* help_text = field;
      if (help_text[0] == '!') {
        ++help_text;
        fields.present |= FIELD_HELP_DIRECT;
      }
      copy_name(fields.help_spec, help_text);
      fields.present |= FIELD_HELP;
    }
  }
  return true;
}

int read_command_line_menu(int count, const char* const* args, Menu& menu) {
  int first_switch = count;
  for (int a = 3; a < count; ++a)
    if (args[a][0] == '/') {
      first_switch = a;
      break;
    }
  // Switches belong after the items: from the first switch on, every switch argument is
  // taken off the item count, but the items are still the arguments right after the title.
  int switches = 0;
  for (int a = first_switch; a < count; ++a)
    if (args[a][0] == '/') ++switches;
  const int items = count - 3 - switches;
  if (items > MAX_ITEMS) {
    too_many_items();
    return READ_DEFINITION_ERROR;
  }
  menu.item_count = narrow(static_cast<std::size_t>(items));

  copy_cells(menu.title, to_screen_text(args[2]).c_str());
  if (menu.title[0] == ';') menu.no_title = 1;
  const std::size_t title_length = std::strlen(menu.title);
  menu.title_length = narrow(title_length + 1);

  if (first_switch < count) {
    SwitchList list;
    if (collect_switches(count, args, list)) apply_switches(menu, list);
  }

  std::size_t width = title_length + 15;
  for (int i = 0; i < items; ++i) {
    const std::string written = to_screen_text(args[3 + i]);
    width = std::max(width, written.size());
    std::string shown = " ";
    for (std::size_t k = 0; k < written.size(); ++k) {
      if (written[k] == '~') {
        menu.hot_key[i] = k + 1 < written.size() ? written[k + 1] : '\0';
        const std::size_t pos = shown.size();
        menu.hot_key_pos[i] = static_cast<uint8_t>(pos < ITEM_TEXT_SIZE - 1 ? pos : 0);
      } else {
        shown += written[k];
      }
    }
    copy_cells(menu.item_text[i], shown.c_str());
  }
  width = std::min<std::size_t>(width, MAX_TEXT_WIDTH);
  menu.text_width = narrow(width);
  for (int i = 0; i < items; ++i) pad_to(menu.item_text[i], ITEM_TEXT_SIZE, width + 2);

  menu.column = to_int16(args[0]);
  menu.line = to_int16(args[1]);
  menu.rows = menu.item_count;
  set_hot_keys_flag(menu);
  std::strcpy(menu.screen_file, DEFAULT_SCREEN_FILE);
  return READ_OK;
}

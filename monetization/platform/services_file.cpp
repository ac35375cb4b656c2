/*
 * Turns the text of a services file into typed settings and gathers the problems it finds as
 * messages instead of throwing. Section types are registered in one shared list, and a type's
 * index there is also its slot in a ServicesSettings, so types must be registered before the
 * settings that use them are made. ParseServices gives each section present a SectionReader, whose
 * typed reads write a value only when it is sound; a missing or bad key leaves the default already
 * in place.
 */
#include "monetization/platform/services_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace ht::services {
namespace {

std::vector<SectionType>& Types() {
  // Made at the first call, so a type can be registered during static initialization, whatever
  // order the files are initialized in.
  static std::vector<SectionType> types;
  return types;
}

std::string Kind(const Json& j) {
  if (j.is_boolean()) return "a bool";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a string";
  if (j.is_object()) return "an object";
  if (j.is_array()) return "an array";
  return "null";
}

}  // namespace

int RegisterSectionType(SectionType type) {
  Types().push_back(std::move(type));
  return int(Types().size()) - 1;
}

const std::vector<SectionType>& SectionTypes() {
  return Types();
}

SectionReader::SectionReader(const Json& object, std::string path, std::string_view file,
                             std::vector<std::string>& errors)
    : object_(object), path_(std::move(path)), file_(file), errors_(errors) {}

// Runs once the section has been read and reports the keys that no method asked for. whole_ turns
// this off for readers whose keys are all taken or whose name was already refused.
SectionReader::~SectionReader() {
  if (whole_ || !object_.is_object()) return;
  for (auto it = object_.begin(); it != object_.end(); ++it)
    if (std::find(seen_.begin(), seen_.end(), it.key()) == seen_.end())
      Error(it.key(), "unknown key");
}

std::string SectionReader::Where(std::string_view key) const {
  std::string w = file_ + ": ";
  w += path_;
  if (!path_.empty() && !key.empty()) w += ".";
  w += key;
  return w;
}

void SectionReader::Error(std::string_view key, std::string_view message) {
  errors_.push_back(Where(key) + ": " + std::string(message));
}

const Json* SectionReader::Find(const char* key) {
  // Noted before the lookup, so a key with a value of the wrong type is reported for that and not
  // again as unknown.
  seen_.emplace_back(key);
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

void SectionReader::Bool(const char* key, bool& out) {
  if (const Json* j = Find(key)) {
    if (j->is_boolean())
      out = j->get<bool>();
    else
      Error(key, "expected a bool, found " + Kind(*j));
  }
}

void SectionReader::OptionalBool(const char* key, std::optional<bool>& out) {
  if (const Json* j = Find(key)) {
    if (j->is_boolean())
      out = j->get<bool>();
    else
      Error(key, "expected a bool, found " + Kind(*j));
  }
}

void SectionReader::Number(const char* key, double& out, double lo, double hi) {
  if (const Json* j = Find(key)) {
    if (!j->is_number()) return Error(key, "expected a number, found " + Kind(*j));
    double v = j->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
      std::ostringstream m;
      m << "expected a number from " << lo << " to " << hi << ", found " << v;
      return Error(key, m.str());
    }
    out = v;
  }
}

void SectionReader::Int(const char* key, int& out, int lo, int hi) {
  if (const Json* j = Find(key)) {
    if (!j->is_number_integer()) return Error(key, "expected a whole number, found " + Kind(*j));
    int64_t v = j->get<int64_t>();
    // Compared as 64 bits before narrowing: 5000000000 is past the range of a 32-bit int and could
    // otherwise wrap into an accepted value.
    if (v < lo || v > hi)
      return Error(key, "expected a whole number from " + std::to_string(lo) + " to " +
                            std::to_string(hi) + ", found " + std::to_string(v));
    out = int(v);
  }
}

void SectionReader::String(const char* key, std::string& out) {
  if (const Json* j = Find(key)) {
    if (j->is_string())
      out = j->get<std::string>();
    else
      Error(key, "expected a string, found " + Kind(*j));
  }
}

void SectionReader::Choice(const char* key, std::string& out,
                           std::initializer_list<const char*> choices) {
  std::string v = out;
  String(key, v);
  // v still equals out when the key is missing, has the wrong type (String has reported it) or
  // repeats the default, which is thus accepted without a look at the list.
  if (v == out) return;
  for (const char* c : choices)
    if (v == c) {
      out = v;
      return;
    }
  std::string list;
  for (const char* c : choices) list += (list.empty() ? "" : ", ") + std::string("\"") + c + "\"";
  Error(key, "expected one of " + list + ", found \"" + v + "\"");
}

void SectionReader::Object(const char* key, const std::function<void(SectionReader&)>& read) {
  const Json* j = Find(key);
  if (!j) return;
  if (!j->is_object()) return Error(key, "expected an object, found " + Kind(*j));
  // inner shares the error list, and its destructor at the end of this method checks for keys that
  // read did not ask for.
  SectionReader inner(*j, path_.empty() ? key : path_ + "." + key, file_, errors_);
  read(inner);
}

void SectionReader::Map(const char* key,
                        const std::function<bool(const std::string&, SectionReader&)>& read) {
  const Json* j = Find(key);
  if (!j) return;
  if (!j->is_object()) return Error(key, "expected an object, found " + Kind(*j));
  std::string base = path_.empty() ? key : path_ + "." + key;
  for (auto it = j->begin(); it != j->end(); ++it) {
    std::string here = base + "." + it.key();
    if (!it->is_object()) {
      errors_.push_back(file_ + ": " + here + ": expected an object, found " + Kind(*it));
      continue;
    }
    SectionReader inner(*it, here, file_, errors_);
    if (!read(it.key(), inner)) {
      // The name itself is the mistake, so inner is told to be silent; otherwise the keys beneath
      // it would add unknown-key errors of their own.
      inner.whole_ = true;
      errors_.push_back(file_ + ": " + here + ": unknown name");
    }
  }
}

bool SectionReader::Raw(const char* key, Json& out) {
  const Json* j = Find(key);
  if (!j) return false;
  out = *j;
  return true;
}

void SectionReader::Scalars(std::vector<std::pair<std::string, Json>>& out) {
  // Takes whatever keys there are, so none is left for the destructor to report. A bad value is
  // reported and skipped, and the rest still go to out.
  whole_ = true;
  if (!object_.is_object()) return;
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    if (it->is_object() || it->is_array() || it->is_null())
      Error(it.key(), "expected a bool, number or string, found " + Kind(*it));
    else
      out.emplace_back(it.key(), *it);
  }
}

ServicesSettings::ServicesSettings() {
  for (const SectionType& t : Types()) slots_.push_back(t.make());
}

ServicesSettings::ServicesSettings(const ServicesSettings& o) : source(o.source) {
  for (const auto& s : o.slots_) slots_.push_back(s->Clone());
}

ServicesSettings& ServicesSettings::operator=(const ServicesSettings& o) {
  if (this != &o) {
    // The copy is finished before this object is changed, so an exception while cloning leaves the
    // old settings whole.
    ServicesSettings copy(o);
    *this = std::move(copy);
  }
  return *this;
}

SectionBase* ServicesSettings::Slot(int index) const {
  // at throws for an index with no slot, such as that of a type registered after these settings
  // were made.
  return slots_.at(size_t(index)).get();
}

ServicesParse ParseServices(std::string_view text, std::string_view file) {
  ServicesParse out;
  out.settings.source = std::string(file);
  Json root = Json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) {
    // nlohmann's own message names the byte; a second pass with exceptions gives it.
    std::string why = "not valid JSON";
    try {
      Json again = Json::parse(text.begin(), text.end());
      (void)again;
    } catch (const Json::exception& e) {
      // A number too large for a double is an out_of_range, not a parse_error.
      why = e.what();
    }
    out.errors.push_back(std::string(file) + ": " + why);
    return out;
  }
  if (!root.is_object()) {
    out.errors.push_back(std::string(file) + ": expected an object of sections, found " +
                         Kind(root));
    return out;
  }
  SectionReader top(root, "", file, out.errors);
  const auto& types = Types();
  // out.settings took its slots from the same list at the top of this function, so index i names
  // the same section in both. An absent section is not read and keeps its defaults.
  for (size_t i = 0; i < types.size(); ++i)
    top.Object(types[i].name.c_str(), [&](SectionReader& r) { out.settings.slots_[i]->Read(r); });
  return out;
}

ServicesParse LoadServicesFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ServicesParse out;
    out.errors.push_back(path + ": cannot read the services file");
    return out;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseServices(text.str(), path);
}

}  // namespace ht::services

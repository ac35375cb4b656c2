// The services file: one JSON file that says how the simulated platform clients
// behave (consent, reachability, analytics readiness, remote values, each ad
// network and format), chosen with --services FILE; assets/services.json ships
// the defaults.
//
// The file is a JSON object of sections. Each section is a plain struct that
// registers itself once by name and reads its own keys through a
// SectionReader, which checks every key's type and reports unknown keys:
//
//   struct ReviewSection {
//     static constexpr const char* kName = "review";
//     bool available = true;
//     double delay = 0.5;
//     void Read(SectionReader& r) {
//       r.Bool("available", available);
//       r.Number("delay", delay, 0, 60);
//     }
//   };
//   HT_SERVICES_SECTION(ReviewSection);            // in one .cpp file
//   ...
//   const ReviewSection& s = settings.Get<ReviewSection>();
//
// A section that is absent from the file keeps its defaults. An unknown
// section, an unknown key, a wrong type or a value out of range is an error
// that names the file and the key path ("services.json: adNetworks.MAX.formats
// .banner.fill: expected a bool, found a string"); a file with any error is
// refused as a whole and the caller falls back to the shipped defaults.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ht::services {

using Json = nlohmann::json;

class SectionReader {
 public:
  SectionReader(const Json& object, std::string path, std::string_view file,
                std::vector<std::string>& errors);
  SectionReader(const SectionReader&) = delete;
  SectionReader& operator=(const SectionReader&) = delete;
  // Reports every key of the object that no call asked for.
  ~SectionReader();

  void Bool(const char* key, bool& out);
  // Absent stays nullopt (e.g. "ask the device").
  void OptionalBool(const char* key, std::optional<bool>& out);
  void Number(const char* key, double& out, double lo, double hi);
  void Int(const char* key, int& out, int lo, int hi);
  void String(const char* key, std::string& out);
  // One of `choices`.
  void Choice(const char* key, std::string& out, std::initializer_list<const char*> choices);
  // A nested object read by `read`.
  void Object(const char* key, const std::function<void(SectionReader&)>& read);
  // A nested object whose keys are names (networks, formats); `read` returns false
  // for a name it does not know, which is reported.
  void Map(const char* key,
           const std::function<bool(const std::string& name, SectionReader&)>& read);
  // The raw value of a key with any JSON scalar (remote values); false when absent.
  bool Raw(const char* key, Json& out);
  // Every key of this object as raw scalars (the remote values table).
  void Scalars(std::vector<std::pair<std::string, Json>>& out);

  void Error(std::string_view key, std::string_view message);
  const std::string& path() const { return path_; }

 private:
  const Json* Find(const char* key);
  std::string Where(std::string_view key) const;
  const Json& object_;
  std::string path_;
  std::string file_;
  std::vector<std::string>& errors_;
  std::vector<std::string> seen_;
  bool whole_ = false;
};

// A registered section's storage.
struct SectionBase {
  virtual ~SectionBase() = default;
  virtual std::unique_ptr<SectionBase> Clone() const = 0;
  virtual void Read(SectionReader& r) = 0;
};

template <class T>
struct SectionSlot : SectionBase {
  T value;
  std::unique_ptr<SectionBase> Clone() const override {
    return std::make_unique<SectionSlot<T>>(*this);
  }
  void Read(SectionReader& r) override { value.Read(r); }
  static inline int index = -1;
};

struct SectionType {
  std::string name;
  std::function<std::unique_ptr<SectionBase>()> make;
};
// Registers a section; returns its index.
int RegisterSectionType(SectionType type);
const std::vector<SectionType>& SectionTypes();

template <class T>
bool RegisterSection() {
  SectionSlot<T>::index = RegisterSectionType(
      {T::kName, [] { return std::unique_ptr<SectionBase>(new SectionSlot<T>()); }});
  return true;
}

struct ServicesParse;
ServicesParse ParseServices(std::string_view text, std::string_view file);

// Every registered section, at its defaults unless a file said otherwise.
class ServicesSettings {
 public:
  ServicesSettings();
  ServicesSettings(const ServicesSettings& o);
  ServicesSettings& operator=(const ServicesSettings& o);
  ServicesSettings(ServicesSettings&&) noexcept = default;
  ServicesSettings& operator=(ServicesSettings&&) noexcept = default;

  template <class T>
  const T& Get() const {
    return static_cast<const SectionSlot<T>&>(*Slot(SectionSlot<T>::index)).value;
  }
  template <class T>
  T& Edit() {
    return static_cast<SectionSlot<T>&>(*Slot(SectionSlot<T>::index)).value;
  }
  // The file the settings came from ("" for the built-in defaults).
  std::string source;

 private:
  friend ServicesParse ParseServices(std::string_view, std::string_view);
  SectionBase* Slot(int index) const;
  std::vector<std::unique_ptr<SectionBase>> slots_;
};

struct ServicesParse {
  ServicesSettings settings;
  std::vector<std::string> errors;  // empty when the text was sound
  bool ok() const { return errors.empty(); }
};

// Text in, settings or errors out; `file` names the source in every error.
ServicesParse ParseServices(std::string_view text, std::string_view file);
// Reads and parses a file; a missing file is an error naming it.
ServicesParse LoadServicesFile(const std::string& path);

}  // namespace ht::services

#define HT_SERVICES_SECTION(Type)                                \
  [[maybe_unused]] static const bool kHtServicesSection_##Type = \
      ::ht::services::RegisterSection<Type>()

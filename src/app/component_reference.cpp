/*
 * Writes the Markdown reference of the registered component types from their type information.
 * ComponentReference sends each type to WriteType, which appends heading, purpose, facts, field
 * tables, properties and methods to one shared stream. Default values are not stored in the type
 * information: they are read from a freshly created component, so a changed initial value shows up
 * in the text by itself. The Describe functions turn one aspect of a field into words, and Cell
 * makes such text fit for a table.
 */
#include "app/component_reference.h"

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_info.h"

namespace vesk {
namespace {

// Defaults longer than this are cut: the reference is read in a table.
constexpr size_t kMaxDefaultLength = 60;

}  // namespace

// Calls itself for list elements, so a list of references without a target type reads "list of
// reference to GameObject". The callbacks of a description may be unset; each case then falls back
// to a general word or an empty enumeration.
std::string DescribeType(const TypeDesc& d) {
  switch (d.kind) {
    case TypeDesc::Kind::ObjectRef: {
      const TypeInfo* target = d.refTarget ? d.refTarget() : nullptr;
      return std::string("reference to ") + (target ? target->name : "GameObject");
    }
    case TypeDesc::Kind::Asset:
      return d.assetType ? d.assetType()->name + " asset" : "asset";
    case TypeDesc::Kind::List:
      return "list of " + (d.element ? DescribeType(*d.element()) : std::string("values"));
    case TypeDesc::Kind::Enum: {
      std::string out = "one of ";
      const std::vector<std::string>* names = d.enumNames ? d.enumNames() : nullptr;
      for (size_t i = 0; names && i < names->size(); ++i) out += (i ? ", " : "") + (*names)[i];
      return out;
    }
    case TypeDesc::Kind::Record: {
      std::string out = "record of ";
      const std::vector<FieldInfo>* fields = d.recordFields ? d.recordFields() : nullptr;
      for (size_t i = 0; fields && i < fields->size(); ++i) out += (i ? ", " : "") + (*fields)[i].name;
      return out;
    }
    default:
      return d.name;
  }
}

namespace {

// The stream's default format keeps six significant digits and drops trailing zeros: 0.5 gives
// "0.5", where std::to_string would give "0.500000", and 1000000 gives "1e+06".
std::string Number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

std::string DescribeLimits(const FieldInfo& f) {
  const FieldLimits& l = f.limits;
  std::string out;
  const bool hasMin = l.min > -JsonReader::kNoLimit, hasMax = l.max < JsonReader::kNoLimit;
  // A bound at kNoLimit counts as absent. Limits 0 and 1 give "0 to 1"; with minExclusive they
  // take the other branch and give "above 0, at most 1", since "to" would suggest that 0 is
  // allowed. A maximum of 5 alone gives "at most 5".
  if (hasMin && hasMax && !l.minExclusive)
    out = Number(l.min) + " to " + Number(l.max);
  else {
    if (hasMin) out = (l.minExclusive ? "above " : "at least ") + Number(l.min);
    if (hasMax) out += (out.empty() ? "at most " : ", at most ") + Number(l.max);
  }
  if (l.sceneName) out += (out.empty() ? "" : "; ") + std::string("a scene name");
  return out;
}

namespace {

// A table cell: pipes escaped, line breaks folded, long values cut.
std::string Cell(std::string text, size_t max = std::string::npos) {
  // Cut before escaping, so max counts the raw text and the cut cannot part a backslash from its
  // pipe.
  if (text.size() > max) text = text.substr(0, max) + "…";
  std::string out;
  for (char c : text) {
    if (c == '|')
      out += "\\|";
    else if (c == '\n')
      out += ' ';
    else
      out += c;
  }
  return out;
}

std::string DescribeDefault(const FieldInfo& f, Component* fresh) {
  // Without an instance, as for an abstract type, the cell stays empty; "none" is kept for a
  // default that was read and is null.
  if (!fresh || !f.type || !f.type->toValue) return "";
  const Value v = f.type->toValue(*f.type, f.access(fresh));
  if (v.isNull()) return "none";
  // Built piece by piece: g++ 12 at -O2 and above reads `"`" + ... + "`"` as an overlapping
  // memcpy of impossible size (a -Wrestrict false positive in <string>).
  std::string out = "`";
  out += Cell(v.ToJson(), kMaxDefaultLength);
  out += '`';
  return out;
}

}  // namespace

std::string DescribeEditable(const FieldInfo& f) {
  if (f.editableWhen.empty()) return "";
  return "only while `" + f.editableWhen.field + "` is `" + f.editableWhen.value + "`";
}

namespace {

void WriteFieldTable(std::ostringstream& out, const std::vector<const FieldInfo*>& fields, Component* fresh) {
  out << "| Field | Type | Default | Unit | Limits | Editor |\n|---|---|---|---|---|---|\n";
  for (const FieldInfo* f : fields) {
    out << "| `" << f->name << "` | " << Cell(DescribeType(*f->type)) << " | " << DescribeDefault(*f, fresh)
        << " | " << Cell(f->unit) << " | " << Cell(DescribeLimits(*f)) << " | " << Cell(DescribeEditable(*f))
        << " |\n";
  }
}

void WriteType(std::ostringstream& out, const TypeInfo& type) {
  out << "## " << type.name << "\n\n"
      << (type.purpose.empty() ? "(no purpose given)" : type.purpose) << "\n\n";
  std::vector<std::string> facts;
  if (type.base) facts.push_back("derives from `" + type.base->name + "`");
  if (!type.create) facts.push_back("abstract: placed only as one of the types derived from it");
  if (type.disallowMultiple) facts.push_back("at most one on an object");
  if (type.executionOrder != 0) facts.push_back("execution order " + std::to_string(type.executionOrder));
  if (type.runsWhilePaused) facts.push_back("runs while the game is paused");
  std::string sentence;
  for (const std::string& fact : facts) sentence += (sentence.empty() ? "" : "; ") + fact;
  if (!sentence.empty()) {
    // toupper is undefined for negative values other than EOF, hence the detour through unsigned
    // char.
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    out << sentence << ".\n\n";
  }

  // Lives until the end of the function because the tuning and the runtime tables both read their
  // defaults from it.
  std::unique_ptr<Component> fresh = type.create ? type.create() : nullptr;
  std::vector<const FieldInfo*> tuning, runtime;
  // Pointers into type.fields, not copies; hidden fields are kept apart for the runtime table.
  for (const FieldInfo& f : type.fields) (f.hidden ? runtime : tuning).push_back(&f);
  // Fields under their editor headings, in registration order of the headings.
  size_t i = 0;
  // Only neighbours with the same group and subgroup share a table: fields registered under A, A,
  // B, A give three tables, with the heading A appearing twice. The inner loop takes at least the
  // field it starts from, so the outer one always advances.
  while (i < tuning.size()) {
    const std::string& group = tuning[i]->group;
    const std::string& subgroup = tuning[i]->subgroup;
    std::vector<const FieldInfo*> run;
    while (i < tuning.size() && tuning[i]->group == group && tuning[i]->subgroup == subgroup)
      run.push_back(tuning[i++]);
    if (!group.empty() || !subgroup.empty()) {
      // A subgroup without a group still needs a bold heading to stand behind, so "Fields" fills
      // in.
      out << "**" << (group.empty() ? "Fields" : group) << "**";
      if (!subgroup.empty()) out << " — *" << subgroup << "*";
      out << "\n\n";
    }
    WriteFieldTable(out, run, fresh.get());
    out << "\n";
  }
  if (!runtime.empty()) {
    out << "**Runtime state** (owned by the code; watchable and settable by tools, not read from files)\n\n";
    WriteFieldTable(out, runtime, fresh.get());
    out << "\n";
  }
  if (!type.properties.empty()) {
    out << "Properties (watchable like fields): ";
    for (size_t k = 0; k < type.properties.size(); ++k)
      out << (k ? ", " : "") << "`" << type.properties[k].name << "`"
          << (type.properties[k].set ? "" : " (read-only)");
    out << ".\n\n";
  }
  if (!type.methods.empty()) {
    out << "Methods callable by name: ";
    for (size_t k = 0; k < type.methods.size(); ++k) {
      const MethodInfo& m = type.methods[k];
      out << (k ? ", " : "") << "`" << m.name << "`";
      if (m.arg != MethodInfo::Arg::None) out << " (" << MethodInfo::KindName(m.arg) << ")";
    }
    out << ".\n\n";
  }
}

}  // namespace

std::string ComponentReference() {
  std::ostringstream out;
  out << "# Components\n\n"
         "Every component type a scene or template file may name, with what it is for, its fields "
         "(type, default, unit, limits, editor heading, and when a field matters) and the methods "
         "that scenes, animation events, UI bindings and scripts may call by name. This page is the "
         "output of `vesk doc`; a test keeps it current.\n\n";
  for (const auto& [name, type] : TypeRegistry::All()) WriteType(out, *type);
  return out.str();
}

}  // namespace vesk

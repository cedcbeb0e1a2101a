#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace engine {

namespace SceneLoader {

namespace {

struct Built {
  Component* component;
  const Registry::ComponentInfo* info;
  std::string path;
};

// An entity entry still to build: its JSON, the entity it goes below (null at
// the top) and where it is in the file.
struct Work {
  const Json* j;
  Entity* parent;
  std::vector<std::string> path;
  int depth;  // levels of "children" above it
};

// A field read that held a "^#id" reference: a template keeps it open when
// no file around it names the id yet.
struct OuterRead {
  Component* component;
  const Registry::FieldInfo* field;
  std::shared_ptr<const Json> value;
  std::shared_ptr<const LoadContext::Scopes> scopes;
  std::string origin;
};

using FieldOf = std::pair<const Component*, const Registry::FieldInfo*>;

struct Builder {
  Engine& engine;
  LoadContext& ctx;
  std::vector<Built> built;
  std::vector<Entity*> roots;  // for clean-up when the file fails
  // Entries still to build, the next one last: entities come out in the
  // file's order, each before its children, one at a time.
  std::vector<Work> work;
  int depth = 0;  // of the entry being built
  std::vector<OuterRead> outerReads;

  // Reads one field's value into the component. `scopes` and `origin` are
  // set for a placed copy's open field (its value written by a template).
  void ReadField(Component* c, const Registry::FieldInfo& f, const Json& value,
                 std::shared_ptr<const LoadContext::Scopes> scopes = nullptr, std::string origin = {},
                 std::shared_ptr<const Json> owned = nullptr);
  // The fields of a template file whose "^#id" stayed open, after Finish.
  std::vector<Template::OpenField> OpenFields() const;

  // Builds the entry but not its children, which go onto `work`.
  Entity* BuildEntity(const Json& j, Entity* parent);
  // Pushes the array's entries (below `parent`, `depth` levels down) so that
  // the first comes next.
  void Defer(const Json& entries, Entity* parent, int depth);
  // Builds the next entry; false when there is none.
  bool BuildNext();
  // A whole tree at once (templates).
  Entity* BuildTree(const Json& j);
  // On a templated entry, a component of a type the template already has sets
  // that one's fields (the n-th entry of a type the n-th component) instead of
  // adding another; `overridden` lists those already taken by this entry.
  void BuildComponent(const Json& j, Entity* e, std::vector<Component*>* overridden,
                      std::vector<FieldOf>* overriddenFields);
  void Finish();
};

void Builder::ReadField(Component* c, const Registry::FieldInfo& f, const Json& value,
                        std::shared_ptr<const LoadContext::Scopes> scopes, std::string origin,
                        std::shared_ptr<const Json> owned) {
  const int key = static_cast<int>(outerReads.size());
  ctx.BeginField({key, scopes, origin});
  f.read(c, value, ctx);
  if (!ctx.EndField()) return;
  if (origin.empty()) origin = ctx.file + ": " + ctx.path();
  if (!owned) owned = std::make_shared<const Json>(value);
  outerReads.push_back({c, &f, std::move(owned), std::move(scopes), std::move(origin)});
}

std::vector<Template::OpenField> Builder::OpenFields() const {
  std::vector<Template::OpenField> out;
  for (int key : ctx.openFields()) {
    const OuterRead& r = outerReads[static_cast<size_t>(key)];
    out.push_back({r.component, r.field, r.value, r.scopes, r.origin});
  }
  return out;
}

glm::vec3 ReadVec3(const Json& j, LoadContext& ctx) {
  glm::vec3 v;
  FieldCodec<glm::vec3>::Read(j, v, ctx);
  return v;
}

Entity* Builder::BuildEntity(const Json& j, Entity* parent) {
  if (!j.is_object()) ctx.Fail("an entity object", &j);
  static const char* keys[] = {"id",       "name",  "tag",        "layer",    "active",  "persistent",
                               "position", "rotation", "scale", "components", "children", "template"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known |= it.key() == k;
    if (!known) {
      ctx.Push(it.key());
      ctx.Fail("an entity key (id, name, tag, layer, active, persistent, position, rotation, scale, components, "
               "children, template)");
    }
  }
  Entity* e;
  std::vector<Template::PlacedField> placed;
  if (j.contains("template")) {
    ctx.Push("template");
    const Json& t = j["template"];
    std::string name = json_access::String(t, ctx);
    try {
      e = engine.assets().Get<Template>(name)->Build(engine, ctx.layers(), ctx.addsLayers(), &placed);
    } catch (const LoadError& err) {
      throw LoadError(ctx.file + ": " + ctx.path() + ": " + err.what());
    }
    ctx.Pop();
  } else {
    e = engine.Own(std::make_unique<Entity>(engine, "Entity"));
  }
  if (!parent) roots.push_back(e);
  if (parent) e->transform().SetParent(&parent->transform(), false);

  auto field = [&](const char* key, auto&& read) {
    auto it = j.find(key);
    if (it == j.end()) return;
    ctx.Push(key);
    read(*it);
    ctx.Pop();
  };
  field("id", [&](const Json& v) { ctx.AddId(json_access::String(v, ctx), e); });
  field("name", [&](const Json& v) { e->name = json_access::String(v, ctx); });
  field("tag", [&](const Json& v) { e->tag = json_access::String(v, ctx); });
  field("layer", [&](const Json& v) {
    e->layer = ctx.Layer(json_access::String(v, ctx), &v);
  });
  field("active", [&](const Json& v) {
    bool a;
    FieldCodec<bool>::Read(v, a, ctx);
    e->SetActive(a);
  });
  field("persistent", [&](const Json& v) { FieldCodec<bool>::Read(v, e->persistent, ctx); });
  field("position", [&](const Json& v) { e->transform().SetLocalPosition(ReadVec3(v, ctx)); });
  field("rotation", [&](const Json& v) { e->transform().SetLocalEulerAngles(ReadVec3(v, ctx)); });
  field("scale", [&](const Json& v) { e->transform().SetLocalScale(ReadVec3(v, ctx)); });
  std::vector<FieldOf> overriddenFields;
  field("components", [&](const Json& v) {
    size_t n = json_access::ArraySize(v, ctx);
    std::vector<Component*> overridden;
    for (size_t i = 0; i < n; ++i) {
      ctx.Push(i);
      BuildComponent(v[i], e, j.contains("template") ? &overridden : nullptr, &overriddenFields);
      ctx.Pop();
    }
  });
  field("children", [&](const Json& v) {
    // The engine walks a hierarchy level by level (activation, transforms,
    // teardown): a hostile file must not nest deep enough to run the stack out.
    if (json_access::ArraySize(v, ctx) > 0 && depth + 1 > maxChildrenDepth)
      ctx.Fail("children nested at most " + std::to_string(maxChildrenDepth) + " levels deep");
    Defer(v, e, depth + 1);
  });
  // The copy's fields that name ids of this file, unless this entry set them itself.
  if (!placed.empty()) {
    ctx.Push("template");
    for (Template::PlacedField& p : placed) {
      const FieldOf which{p.component, p.field};
      if (std::find(overriddenFields.begin(), overriddenFields.end(), which) != overriddenFields.end()) continue;
      ReadField(p.component, *p.field, *p.value, std::move(p.scopes), std::move(p.origin), p.value);
    }
    ctx.Pop();
  }
  return e;
}

void Builder::Defer(const Json& entries, Entity* parent, int entriesDepth) {
  const size_t n = json_access::ArraySize(entries, ctx);
  for (size_t i = n; i-- > 0;) {
    ctx.Push(i);
    work.push_back({&entries[i], parent, ctx.pathParts(), entriesDepth});
    ctx.Pop();
  }
}

bool Builder::BuildNext() {
  if (work.empty()) return false;
  Work next = std::move(work.back());
  work.pop_back();
  ctx.SetPathParts(std::move(next.path));
  depth = next.depth;
  BuildEntity(*next.j, next.parent);
  return true;
}

Entity* Builder::BuildTree(const Json& j) {
  depth = 0;
  Entity* root = BuildEntity(j, nullptr);
  while (BuildNext()) {
  }
  return root;
}

void Builder::BuildComponent(const Json& j, Entity* e, std::vector<Component*>* overridden,
                             std::vector<FieldOf>* overriddenFields) {
  if (!j.is_object()) ctx.Fail("a component object", &j);
  auto typeIt = j.find("type");
  if (typeIt == j.end()) ctx.Fail("a \"type\" naming the component");
  ctx.Push("type");
  std::string type = json_access::String(*typeIt, ctx);
  const Registry::ComponentInfo* info = engine.registry().Find(type);
  if (!info || !info->create) ctx.Fail("a registered component type", &*typeIt);
  ctx.Pop();
  Component* existing = nullptr;
  if (overridden) {
    for (const auto& owned : e->components()) {
      Component* candidate = owned.get();
      if (std::type_index(typeid(*candidate)) != info->type) continue;
      if (std::find(overridden->begin(), overridden->end(), candidate) != overridden->end()) continue;
      existing = candidate;
      overridden->push_back(candidate);
      break;
    }
  }
  std::unique_ptr<Component> c = existing ? nullptr : info->create();
  Component* raw = existing ? existing : c.get();
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "type") continue;
    ctx.Push(it.key());
    if (it.key() == "enabled") {
      bool en;
      FieldCodec<bool>::Read(it.value(), en, ctx);
      raw->SetEnabled(en);
    } else {
      const Registry::FieldInfo* f = info->FindField(it.key());
      if (!f) {
        std::string names;
        for (const auto& fi : info->fields) names += (names.empty() ? "" : ", ") + fi.name;
        ctx.Fail("a field of " + type + " (" + (names.empty() ? "it has none" : names) + ")");
      }
      ReadField(raw, *f, it.value());
      if (existing && overriddenFields) overriddenFields->emplace_back(existing, f);
    }
    ctx.Pop();
  }
  // An overridden component is checked again, with this file's values.
  built.push_back({raw, info, ctx.path()});
  if (c) e->Attach(std::move(c));
}

void Builder::Finish() {
  ctx.ResolveReferences();
  for (const auto& b : built) {
    for (const auto& check : b.info->validators) {
      std::string problem = check(*b.component);
      if (!problem.empty()) throw LoadError(ctx.file + ": " + b.path + ": " + b.info->name + ": " + problem);
    }
    if (ctx.addsLayers()) continue;  // a template's prototype: checked where it is placed
    for (const auto& check : b.info->sceneValidators) {
      std::string problem = check(*b.component, ctx.layers());
      if (!problem.empty()) throw LoadError(ctx.file + ": " + b.path + ": " + b.info->name + ": " + problem);
    }
  }
}

template <class F>
auto Guarded(Engine& engine, Builder& b, F&& f) {
  try {
    return f();
  } catch (...) {
    for (Entity* r : b.roots) engine.DestroyImmediate(r);
    throw;
  }
}

Json Parse(const std::string& text, const std::string& file) {
  Json doc;
  if (std::string error = ParseJson(text, doc); !error.empty()) throw LoadError(file + ": not valid JSON: " + error);
  return doc;
}

// Entity entries in the array and below them, for the share built. A walk
// with its own stack: however deep a file nests, the call stack does not.
size_t CountEntities(const Json& entries) {
  size_t n = 0;
  std::vector<const Json*> arrays{&entries};
  while (!arrays.empty()) {
    const Json* a = arrays.back();
    arrays.pop_back();
    if (!a->is_array()) continue;
    n += a->size();
    for (const Json& e : *a)
      if (e.is_object())
        if (auto it = e.find("children"); it != e.end()) arrays.push_back(&*it);
  }
  return n;
}

}  // namespace

struct SceneBuild::Impl {
  Impl(Engine& e, std::string name, std::string t, std::string f, Layers* layers)
      : engine(e), sceneName(std::move(name)), text(std::move(t)), file(std::move(f)), sceneLayers(layers) {}
  Engine& engine;
  std::string sceneName;  // "" when the text was given
  std::string text;
  std::string file;
  Layers* sceneLayers;
  enum class Phase { Read, Sections, Entities, Finish, Done } phase = Phase::Read;
  Json doc;
  std::unique_ptr<LoadContext> ctx;
  std::unique_ptr<Builder> builder;
  size_t total = 0;  // pieces of work, once the file is read: reading, sections, each entity, references
  size_t done = 0;

  void Read();
  void Sections();
  void Clear();
};

void SceneBuild::Impl::Read() {
  if (!sceneName.empty()) {
    std::string rel = "scenes/" + sceneName + ".json";
    text = engine.assets().ReadText(rel);
    file = engine.assets().FindFile(rel);
  }
  doc = Parse(text, file);
  text.clear();
  ctx = std::make_unique<LoadContext>(engine, file);
  ctx->UseLayers(sceneLayers, false);
  builder = std::make_unique<Builder>(Builder{engine, *ctx, {}, {}, {}, 0, {}});
  if (!doc.is_object()) ctx->Fail("a scene object { \"entities\": [...] }", &doc);
  auto entities = doc.find("entities");
  total = 3 + (entities != doc.end() ? CountEntities(*entities) : 0);
}

void SceneBuild::Impl::Sections() {
  LoadContext& c = *ctx;
  if (auto it = doc.find("layers"); it != doc.end()) {
    c.Push("layers");
    size_t n = json_access::ArraySize(*it, c);
    for (size_t i = 0; i < n; ++i) {
      c.Push(i);
      if (c.layers().Add(json_access::String((*it)[i], c)) < 0) c.Fail("at most 32 layers");
      c.Pop();
    }
    c.Pop();
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == "layers" || it.key() == "entities") continue;
    c.Push(it.key());
    const Registry::SceneSection* section = engine.registry().FindSection(it.key());
    if (!section) c.Fail("a known scene section or \"entities\"");
    (*section)(it.value(), c);
    c.Pop();
  }
  if (auto it = doc.find("entities"); it != doc.end()) {
    c.Push("entities");
    builder->Defer(*it, nullptr, 0);
    c.Pop();
  }
}

void SceneBuild::Impl::Clear() {
  if (builder)
    for (Entity* r : builder->roots) engine.DestroyImmediate(r);
  builder.reset();
  phase = Phase::Done;
}

bool IsSceneName(const std::string& name) {
  return !name.empty() && name.find("..") == std::string::npos && name.front() != '/' &&
         name.find('\0') == std::string::npos;
}

SceneBuild::SceneBuild(Engine& engine, const std::string& sceneName, Layers* sceneLayers)
    : impl_(std::make_unique<Impl>(engine, sceneName, "", "", sceneLayers)) {
  if (!IsSceneName(sceneName)) throw LoadError("bad scene name " + Excerpt(sceneName));
}

SceneBuild::SceneBuild(Engine& engine, std::string text, std::string file, Layers* sceneLayers)
    : impl_(std::make_unique<Impl>(engine, "", std::move(text), std::move(file), sceneLayers)) {}

SceneBuild::~SceneBuild() {
  // Never finished or never taken: what it built goes, no hook having run.
  if (impl_->phase != Impl::Phase::Done || impl_->builder) impl_->Clear();
}

bool SceneBuild::Step() {
  Impl& b = *impl_;
  try {
    switch (b.phase) {
      case Impl::Phase::Read:
        b.Read();
        b.phase = Impl::Phase::Sections;
        break;
      case Impl::Phase::Sections:
        b.Sections();
        b.phase = Impl::Phase::Entities;
        break;
      case Impl::Phase::Entities:
        if (b.builder->BuildNext()) break;
        b.phase = Impl::Phase::Finish;
        [[fallthrough]];
      case Impl::Phase::Finish:
        b.builder->Finish();
        b.phase = Impl::Phase::Done;
        break;
      case Impl::Phase::Done:
        return true;
    }
  } catch (...) {
    b.Clear();
    throw;
  }
  ++b.done;
  return b.phase == Impl::Phase::Done;
}

bool SceneBuild::finished() const { return impl_->phase == Impl::Phase::Done && impl_->builder; }

float SceneBuild::progress() const {
  const Impl& b = *impl_;
  if (finished()) return 1;
  return b.total ? static_cast<float>(b.done) / static_cast<float>(b.total) : 0.0f;
}

std::vector<Entity*> SceneBuild::TakeRoots() {
  std::vector<Entity*> roots;
  if (!finished()) return roots;
  roots = std::move(impl_->builder->roots);
  impl_->builder.reset();
  return roots;
}

std::vector<Entity*> BuildSceneFromText(Engine& engine, const std::string& text, const std::string& file,
                                        Layers* sceneLayers) {
  SceneBuild build(engine, text, file, sceneLayers);
  while (!build.Step()) {
  }
  return build.TakeRoots();
}

std::vector<Entity*> BuildScene(Engine& engine, const std::string& sceneName, Layers* sceneLayers) {
  SceneBuild build(engine, sceneName, sceneLayers);
  while (!build.Step()) {
  }
  return build.TakeRoots();
}

std::shared_ptr<const Template> ParseTemplate(Engine& engine, const std::string& name, const std::string& text,
                                              const std::string& file) {
  Json root = Parse(text, file);
  LoadContext ctx(engine, file);
  // Read once into the prototype; every error of the file shows now. Layers
  // are numbered in the template's own table until a scene places a copy.
  Layers own;
  ctx.UseLayers(&own, true);
  ctx.KeepOuterReferencesOpen(true);
  Builder b{engine, ctx, {}, {}, {}, 0, {}};
  Entity* prototype = Guarded(engine, b, [&] {
    Entity* e = b.BuildTree(root);
    e->name = name;
    b.Finish();
    return e;
  });
  std::vector<std::string> layerNames;
  for (int i = 0; i < own.count(); ++i) layerNames.push_back(own.LayerToName(i));
  return std::make_shared<const Template>(engine, name, file, engine.Disown(prototype), std::move(layerNames),
                                          b.OpenFields(), ctx.ids());
}

std::shared_ptr<const Template> LoadTemplate(Engine& engine, const std::string& name) {
  std::string rel = "templates/" + name + ".json";
  std::string text = engine.assets().ReadText(rel);
  return ParseTemplate(engine, name, text, engine.assets().FindFile(rel));
}

}  // namespace SceneLoader
}  // namespace engine

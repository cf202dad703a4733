// Prefabs: a JSON file included with overrides (JSON pointers into a copy of it), placed by the
// include's own name, rect and transform. What an include wrote is reported where it was written.
#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/JsonText.h"
#include "platform/layout/Loader.h"

namespace pb::loader {

namespace {

// Prefabs parsed by earlier loads, kept while their files stay as they were: the main stage is
// built again after the start-up notice, and its panels need not be parsed twice for that.
// Layout::prefetchStage fills it ahead of a load from a thread of its own.
struct ParsedPrefab {
    std::string stamp;
    std::shared_ptr<Json> json;
};
struct PrefabCache {
    std::mutex mutex;
    std::condition_variable finished;  // a file left `busy`
    std::unordered_map<std::string, ParsedPrefab> parsed;
    std::unordered_set<std::string> busy;  // being read and parsed now
};
PrefabCache& cache() {
    // Never destroyed: freeing every document at exit only delays the exit.
    static auto* c = new PrefabCache;
    return *c;
}

// A file of the cache taken for one parse, given back (and its waiters woken) however it ends.
struct BusyFile {
    const std::string& key;
    ~BusyFile() {
        {
            std::lock_guard lock(cache().mutex);
            cache().busy.erase(key);
        }
        cache().finished.notify_all();
    }
};

// Size and modification time, from one look at the file; "" when it is not a readable file.
std::string fileStamp(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return fmt::format("{}:{}.{}", st.st_size, static_cast<long long>(st.st_mtim.tv_sec),
                       static_cast<long>(st.st_mtim.tv_nsec));
}

}  // namespace

// What one include writes into its prefab's parsed document, undone in reverse order once the
// include is built: writing into the document and putting it back costs far less than copying
// the whole prefab for every include. Places are kept as paths, not addresses, since a later
// write may move the values an earlier one points into.
class PrefabEdits {
  public:
    struct Step {
        std::string key;  // of an object's member
        std::size_t index = 0;
        bool element = false;  // an array's element at index (its size: appended)
    };

    explicit PrefabEdits(Json& root) : root_(root) {}
    PrefabEdits(const PrefabEdits&) = delete;
    PrefabEdits& operator=(const PrefabEdits&) = delete;
    ~PrefabEdits() {
        for (auto u = undo_.rbegin(); u != undo_.rend(); ++u) {
            Json& c = walk(u->path);
            if (u->added) {
                if (u->at.element)
                    c.erase(u->at.index);
                else
                    c.erase(u->at.key);
            } else {
                (u->at.element ? c[u->at.index] : c.at(u->at.key)) = std::move(u->old);
            }
        }
    }

    Json& root() { return root_; }

    // Writes `value` at `at` inside `container`, the value at `path` from the root.
    void set(Json& container, const std::vector<Step>& path, Step at, const Json& value) {
        Undo u{path, std::move(at), false, {}};
        if (u.at.element) {
            if (u.at.index == container.size()) {
                container.push_back(value);
                u.added = true;
            } else {
                u.old = std::exchange(container[u.at.index], value);
            }
        } else if (auto it = container.find(u.at.key); it != container.end()) {
            u.old = std::exchange(*it, value);
        } else {
            container[u.at.key] = value;
            u.added = true;
        }
        undo_.push_back(std::move(u));
    }

  private:
    struct Undo {
        std::vector<Step> path;
        Step at;
        bool added;  // undone by removing it; else by putting `old` back
        Json old;
    };

    Json& walk(const std::vector<Step>& path) {
        Json* c = &root_;
        for (const Step& s : path) c = s.element ? &(*c)[s.index] : &c->at(s.key);
        return *c;
    }

    Json& root_;
    std::vector<Undo> undo_;
};

namespace {

// The prefab file an include names, as the loader takes it; "" when it would refuse it.
std::string includedFile(const std::string& named) {
    fs::path rel = fs::path(named).lexically_normal();
    std::string file = rel.generic_string();
    return rel.empty() || rel.is_absolute() || file.starts_with("..") ? std::string() : file;
}

// Parses the prefabs a document includes on a few threads, those met first in a load first.
// Nothing is reported here: a file that does not parse is left to the load, which reports it.
// A file the loader has taken (or has) is skipped with what it includes.
class Prefetch {
  public:
    Prefetch(std::string dir, const std::atomic<bool>& stop) : dir_(std::move(dir)), stop_(stop) {}

    void document(const Json& j, int threads) {
        std::vector<std::string> files;
        includes(j, files);
        queue(files);
        std::vector<std::thread> helpers;
        for (int i = 1; i < threads; ++i) helpers.emplace_back([this] { work(); });
        work();
        for (auto& t : helpers) t.join();
    }

  private:
    static void includes(const Json& j, std::vector<std::string>& out) {
        if (j.is_object()) {
            if (auto it = j.find("prefab"); it != j.end() && it->is_string())
                if (std::string file = includedFile(it->get_ref<const std::string&>());
                    !file.empty())
                    out.push_back(std::move(file));
            for (auto& [k, v] : j.items()) includes(v, out);
        } else if (j.is_array()) {
            for (auto& v : j) includes(v, out);
        }
    }

    // Ahead of what is queued: a file's own includes come next in a load.
    void queue(const std::vector<std::string>& files) {
        std::vector<std::string> fresh;
        for (const std::string& f : files)
            if (seen_.insert(f).second) fresh.push_back(f);
        todo_.insert(todo_.begin(), fresh.begin(), fresh.end());
    }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            more_.wait(lock, [&] { return stop_ || !todo_.empty() || busy_ == 0; });
            if (stop_ || todo_.empty()) break;
            const std::string file = std::move(todo_.front());
            todo_.pop_front();
            ++busy_;
            lock.unlock();
            std::vector<std::string> files = prefab(file);
            lock.lock();
            queue(files);
            --busy_;
            more_.notify_all();
        }
        more_.notify_all();
    }

    // What the file includes; nothing when it was not parsed here.
    std::vector<std::string> prefab(const std::string& file) {
        const fs::path full = fs::path(dir_) / file;
        const std::string key = full.string();
        const std::string stamp = fileStamp(full);
        if (stamp.empty()) return {};
        auto& c = cache();
        {
            std::lock_guard lock(c.mutex);
            if (c.busy.contains(key) || c.parsed.contains(key)) return {};
            c.busy.insert(key);
        }
        BusyFile taken{key};
        std::shared_ptr<Json> json;
        if (std::optional<std::string> text = readFile(full)) {
            std::vector<HugeNumber> huge;
            try {
                json = std::make_shared<Json>(parseJsonText<Json>(*text, huge, true));
            } catch (const Json::parse_error&) {
            }
            if (!huge.empty()) json.reset();
        }
        if (!json) return {};
        // Read before it is published: from then on the loader may write into it.
        std::vector<std::string> files;
        includes(*json, files);
        std::lock_guard lock(c.mutex);
        c.parsed.try_emplace(key, ParsedPrefab{stamp, json});
        return files;
    }

    std::string dir_;
    const std::atomic<bool>& stop_;
    std::mutex mutex_;
    std::condition_variable more_;
    std::deque<std::string> todo_;
    int busy_ = 0;  // files being parsed, whose includes may still come
    std::unordered_set<std::string> seen_;
};

// The thread parsing ahead, stopped and waited for at exit.
struct PrefetchThread {
    std::atomic<bool> stop{false};
    std::thread thread;
    ~PrefetchThread() { finish(); }
    void finish() {
        stop = true;
        if (thread.joinable()) thread.join();
        stop = false;
    }
};

PrefetchThread& prefetchThread() {
    static PrefetchThread t;
    return t;
}

}  // namespace

// Parsed once per load; nullptr when missing or broken (already reported).
Json* Loader::prefab(const std::string& file, const Doc* d, const std::string& ptr) {
    auto it = prefabs_.find(file);
    if (it == prefabs_.end()) {
        const fs::path full = fs::path(dir_) / file;
        const std::string key = full.string();
        const std::string stamp = fileStamp(full);
        auto& c = cache();
        std::shared_ptr<Json> json;
        bool found = true;
        std::unique_lock lock(c.mutex);
        // One being parsed ahead is waited for rather than parsed twice.
        c.finished.wait(lock, [&] { return !c.busy.contains(key); });
        auto known = c.parsed.find(key);
        if (!stamp.empty() && known != c.parsed.end() && known->second.stamp == stamp) {
            json = known->second.json;
            lock.unlock();
        } else {
            c.busy.insert(key);
            lock.unlock();
            BusyFile taken{key};
            std::optional<std::string> text = readFile(full);
            found = text.has_value();
            std::optional<Json> parsed;
            if (found) parsed = parse(*text, file);
            if (parsed) json = std::make_shared<Json>(std::move(*parsed));
            // Only what parsed: a broken file is read again, and reported, every time.
            if (json && !stamp.empty()) {
                std::lock_guard again(c.mutex);
                c.parsed[key] = {stamp, json};
            }
        }
        it = prefabs_.emplace(file, std::make_pair(found, std::move(json))).first;
    }
    if (!it->second.first) fail(d, ptr, fmt::format("no prefab file \"{}\"", file));
    return it->second.second.get();
}

Node* Loader::buildInclude(const Json& inc, const Doc* d, const std::string& ptr, int scope,
                           Node* parent) {
    // One pass over the include's keys; the placing ones are kept in the order they apply in.
    const Json *prefabKey = nullptr, *idKey = nullptr, *rectKey = nullptr, *overridesKey = nullptr;
    std::pair<const char*, const Json*> placing[] = {{"name", nullptr},
                                                     {"active", nullptr},
                                                     {"rotation", nullptr},
                                                     {"scale", nullptr},
                                                     {"z", nullptr}};
    const KeySlot slots[] = {{"prefab", &prefabKey},
                             {"id", &idKey},
                             {"name", &placing[0].second},
                             {"active", &placing[1].second},
                             {"rect", &rectKey},
                             {"rotation", &placing[2].second},
                             {"scale", &placing[3].second},
                             {"z", &placing[4].second},
                             {"overrides", &overridesKey}};
    takeKeys(inc, slots, [&](const std::string& k) {
        fail(d, at(ptr, k),
             fmt::format("unknown key \"{}\" (an include has {})", k, listKeys(slots)));
    });
    const Json& pj = *prefabKey;  // an include is a node with "prefab"
    std::string pp = at(ptr, "prefab");
    if (!pj.is_string()) {
        fail(d, pp, "expected a prefab file path, got " + describe(pj));
        return nullptr;
    }
    const std::string file = includedFile(pj.get<std::string>());
    if (file.empty()) {
        fail(d, pp,
             fmt::format("\"{}\" is not a file inside the layout folder", pj.get<std::string>()));
        return nullptr;
    }
    if (auto c = std::find(including_.begin(), including_.end(), file); c != including_.end()) {
        std::string chain;
        for (; c != including_.end(); ++c) chain += *c + " -> ";
        fail(d, pp, "prefab cycle: " + chain + file);
        return nullptr;
    }
    Json* proto = prefab(file, d, pp);
    if (!proto) return nullptr;

    Doc doc{file, d, {}};
    if (!proto->is_object()) {
        fail(keep(std::move(doc)), "", "a prefab is one node (an object), got " + describe(*proto));
        return nullptr;
    }
    // The prefab as this include has it until the end of this call; nothing built keeps a
    // reference into it.
    PrefabEdits edits(*proto);
    Json& copy = *proto;
    if (const Json* it = overridesKey) {
        std::string op = at(ptr, "overrides");
        if (!it->is_object())
            fail(d, op, "expected an object of JSON pointers and values, got " + describe(*it));
        else
            for (auto& [k, v] : it->items()) applyOverride(edits, doc, k, v, d, at(op, k));
    }
    for (auto [k, it] : placing)
        if (it) {
            edits.set(copy, {}, {k}, *it);
            doc.redirect(at("", k), at(ptr, k));
        }
    if (const Json* it = rectKey) {
        // An include places a prefab: its pos and anchors merge with the prefab's own size.
        auto own = copy.find("rect");
        if (it->is_object() && own != copy.end() && own->is_object()) {
            for (auto& [k, v] : it->items()) {
                edits.set(*own, {{"rect"}}, {k}, v);
                doc.redirect(at("/rect", k), at(at(ptr, "rect"), k));
            }
        } else {
            edits.set(copy, {}, {"rect"}, *it);
            doc.redirect("/rect", at(ptr, "rect"));
        }
    }

    int inner = scope;
    std::string incId;
    IdEntry* entry = nullptr;
    if (const Json* it = idKey; it && validId(*it, d, at(ptr, "id"), incId)) {
        // Taken now, before its contents: a repeated include id gets a scope of its own that
        // no reference can name, so that its contents do not repeat the complaint.
        entry = registerId(scope, incId, nullptr, nullptr, d, at(ptr, "id"));
        scopes_.push_back(entry ? scopes_[std::size_t(scope)] + incId + "."
                                : fmt::format("\x01{}.", scopes_.size()));
        inner = int(scopes_.size() - 1);
    }
    const Doc* dp = keep(std::move(doc));
    including_.push_back(file);
    Node* n = buildNode(copy, dp, "", inner, parent, fs::path(file).stem().string());
    including_.pop_back();
    if (entry) entry->object = entry->node = n;
    return n;
}

void Loader::applyOverride(PrefabEdits& edits, Doc& doc, const std::string& key, const Json& value,
                           const Doc* d, const std::string& ptr) {
    std::vector<std::string> tokens;
    if (!splitPointer(key, tokens) || tokens.empty()) {
        fail(d, ptr, fmt::format("\"{}\" is not a JSON pointer to a place inside the prefab", key));
        return;
    }
    Json* cur = &edits.root();
    std::vector<PrefabEdits::Step> path;
    std::string canon;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& tok = tokens[i];
        bool last = i + 1 == tokens.size();
        if (cur->is_object()) {
            canon = at(canon, tok);
            auto it = cur->find(tok);
            if (last) {
                edits.set(*cur, path, {tok}, value);
                break;
            }
            if (it == cur->end()) {
                fail(d, ptr, fmt::format("{} has nothing at \"{}\"", doc.file, canon));
                return;
            }
            cur = &*it;
            path.push_back({tok});
        } else if (cur->is_array()) {
            std::size_t idx = 0;
            bool append = last && tok == "-";
            if (append) {
                idx = cur->size();
            } else {
                auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), idx);
                bool digits = !tok.empty() && ec == std::errc() && p == tok.data() + tok.size() &&
                              (tok.size() == 1 || tok[0] != '0');
                if (!digits || idx >= cur->size()) {
                    fail(d, ptr, fmt::format("{} has nothing at \"{}\"", doc.file, at(canon, tok)));
                    return;
                }
            }
            canon = at(canon, idx);
            if (last) {
                edits.set(*cur, path, {{}, idx, true}, value);
                break;
            }
            cur = &(*cur)[idx];
            path.push_back({{}, idx, true});
        } else {
            fail(d, ptr, fmt::format("{} has nothing at \"{}\"", doc.file, at(canon, tok)));
            return;
        }
    }
    doc.redirect(canon, ptr);
}

void prefetchStage(const std::string& layoutDir, const std::string& stageFile) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // The page has no threads: the load parses as it goes.
    (void)layoutDir;
    (void)stageFile;
#else
    // A stage's panels are parsed in about the time a window takes to open on two threads; more
    // would mostly wait for the files the load has taken.
    constexpr int kThreads = 2;
    PrefetchThread& t = prefetchThread();
    t.finish();
    try {
        t.thread = std::thread([dir = layoutDir, stageFile, &stop = t.stop] {
            std::optional<std::string> text = readFile(stageFile);
            if (!text) return;
            std::vector<HugeNumber> huge;
            try {
                Prefetch(dir, stop).document(parseJsonText<Json>(*text, huge, true), kThreads);
            } catch (const std::exception&) {
                // Whatever the stage holds is the load's to report.
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the load parses as it goes.
    }
#endif
}

}  // namespace pb::loader

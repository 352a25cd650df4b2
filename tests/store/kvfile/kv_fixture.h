#pragma once
// Contents of a store as plain maps, so tests can compare whole states.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/store/kvfile/kv_file.h"

namespace tavorn::kv::testing {

// bucket -> key -> value. A bucket listed with no keys exists but is empty.
using Content = std::map<std::string, std::map<std::string, std::string>>;

// Every (bucket, key) a test may look at, so absent ones are noticed too.
struct Universe {
    std::vector<std::string> buckets;
    std::vector<std::string> keys;
};

inline Result<Content> ReadContent(Store& store, const Universe& u) {
    Content out;
    Status s = View(store, [&](Transaction& tx) -> Status {
        for (const auto& name : u.buckets) {
            Bucket* b = tx.GetBucket(name);
            if (!b) continue;
            auto& bucket = out[name];
            for (const auto& key : u.keys) {
                auto v = b->Get(key);
                if (!v) return v.failure();
                if (*v) bucket[key] = **v;
            }
        }
        return {};
    });
    if (!s) return s.failure();
    return out;
}

// Replaces the store's content for the universe with `content`.
inline Status WriteContent(Store& store, const Universe& u, const Content& content) {
    return Update(store, [&](Transaction& tx) -> Status {
        for (const auto& [name, entries] : content) {
            auto b = tx.CreateBucketIfNotExists(name);
            if (!b) return b.failure();
            for (const auto& key : u.keys) {
                auto it = entries.find(key);
                Status s = it == entries.end() ? (*b)->Delete(key) : (*b)->Put(key, it->second);
                if (!s) return s;
            }
        }
        return {};
    });
}

inline std::unique_ptr<Store> MustOpen(const std::string& path) {
    auto opened = Open(path);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.failure().Text());
    return opened.ok() ? std::move(*opened) : nullptr;
}

inline std::string Show(const Content& c) {
    std::string s;
    for (const auto& [b, entries] : c) {
        s += "[" + b + "]";
        for (const auto& [k, v] : entries) s += " " + k + "=" + std::to_string(v.size()) + "B";
        s += "; ";
    }
    return s.empty() ? "(empty)" : s;
}

}  // namespace tavorn::kv::testing

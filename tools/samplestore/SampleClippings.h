#pragma once
// Made-up projects and clippings for sample stores.

#include <optional>
#include <string>
#include <vector>

#include "samplestore/Random.h"
#include "samplestore/SampleFiles.h"
#include "samplestore/SampleStore.h"

namespace samplestore {

struct Flavor {
    std::string type;
    std::optional<std::string> contents;  // nothing stands for NULL
};

struct Clipping {
    std::optional<std::string> name;
    std::string application;
    std::optional<std::string> thumbnailType;
    std::optional<std::string> thumbnail;
    std::vector<Flavor> flavors;
};

// The name of the project at a 0-based index; names repeat with a number after them.
std::string ProjectName(int index);

// One clipping of a kind that the mix picks; file references name one of `files`.
Clipping MakeClipping(Random& random, const Options& options, const std::vector<SampleFile>& files);

// A clipping whose one flavor is `big`.
Clipping MakeBigClipping(Random& random, const BigFlavor& big);

}  // namespace samplestore

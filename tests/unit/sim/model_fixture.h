#pragma once

#include "sim/water_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace waves::testing {

/// A model right after start-up: flat, every prepared node flagged, damping 0.99.
class StartedModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        water.setPointerStartValues();
        water.setDamping(static_cast<float>(99.0 / 100.0));
        water.initMesh();
    }

    /// Nodes whose height is not 0, for checking that a disturbance touched nothing else.
    std::vector<std::pair<int, int>> dentedNodes() const
    {
        std::vector<std::pair<int, int>> nodes;
        for (int x = Mesh::kFirst; x <= Mesh::kLast; ++x)
            for (int y = Mesh::kFirst; y <= Mesh::kLast; ++y)
                if (water.mesh()(x, y).height != 0.0f)
                    nodes.emplace_back(x, y);
        return nodes;
    }

    WaterModel water;
};

} // namespace waves::testing

#pragma once

namespace grid {
}  // namespace grid

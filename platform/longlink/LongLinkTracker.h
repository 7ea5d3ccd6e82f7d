#pragma once

namespace mars {
namespace stn {

// Per-connection state a packer may keep between pack and unpack calls; the
// kit makes one through the packer hooks for every link and drops it with the link.
class longlink_tracker
{
public:
    virtual ~longlink_tracker() = default;
};

} // namespace stn
} // namespace mars

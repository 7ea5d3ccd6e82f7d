#pragma once

namespace mars {
namespace stn {

// Per-request state of a short-link packer.
class shortlink_tracker
{
public:
    virtual ~shortlink_tracker() = default;
};

} // namespace stn
} // namespace mars

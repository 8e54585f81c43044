/*
 * Supplies a read-ahead that drops its ranges, so waiting returns at once and isActive() tells
 * readers to keep the system's own.
 */
#include "platform/readahead.h"

namespace Platform
{

namespace
{
class NoReadAhead final : public FileReadAhead
{
public:
    void request(std::vector<Range>) override { }
    void waitUntilIdle() override { }
    qint64 requestedBytes() const override { return 0; }
    bool isActive() const override { return false; }
};
} // namespace

std::unique_ptr<FileReadAhead> createNoReadAhead()
{
    return std::make_unique<NoReadAhead>();
}

} // namespace Platform

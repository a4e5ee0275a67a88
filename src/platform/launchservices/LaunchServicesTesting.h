#pragma once
// What tests may see and steer of the type-identifier service; the system never uses it.
// The counts let a test see whether a caller caches what the service told it; taking the
// service out of order lets a test see how a caller copes when the service knows nothing.

namespace launchservices {

struct CallCounts {
    int conformsTo = 0;                 // UTTypeConformsTo
    int copyPreferredTag = 0;           // UTTypeCopyPreferredTagWithClass
    int createPreferredIdentifier = 0;  // UTTypeCreatePreferredIdentifierForTag

    int Total() const { return conformsTo + copyPreferredTag + createPreferredIdentifier; }
};

// Calls since the start of the process or the last reset.
CallCounts LaunchServicesCallCounts();
void ResetLaunchServicesCallCounts();

// While out of order, every function is still counted but answers null (or false).
void SetLaunchServicesOutOfOrder(bool outOfOrder);

}  // namespace launchservices

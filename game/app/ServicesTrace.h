// The "services" trace section: where the rewarded video stands, the
// captures made in this run, and whether the attribution and social services
// were started. The App Manager installs it, so it is there for the whole run.
#pragma once

namespace game {

class AppManager;

void InstallServicesTrace(AppManager& owner);

}  // namespace game

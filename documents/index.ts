// The one entry point of this feature for the rest of the page.

/** Registers the feature's views, actions, search group and loader hooks. */
export function register(): void {
  // The feature's views and actions are added here.
}

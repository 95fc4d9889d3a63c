// SPDX-License-Identifier: MIT
// Registers the site's service worker (sw.js), which keeps the site for use with no network,
// where the browser allows one: over https and from localhost. Elsewhere, and opened from
// disk, the site works online only, and says nothing of it.
'use strict';

if ('serviceWorker' in navigator && window.isSecureContext && /^https?:$/.test(location.protocol)) {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

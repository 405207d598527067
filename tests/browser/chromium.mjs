// What the browser tests share: where Chromium is, and how it is started.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

// playwright-core is installed in the working folder run.sh prepares.
const require = createRequire(path.join(process.cwd(), '/'));
const { chromium } = require('playwright-core');

// The user's Chromium: $CHROMIUM, else the first on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// Headless, with nothing fetched behind the test's back; host names resolve
// by resolverRules only. Root cannot have the sandbox.
export function launchChromium(executablePath, resolverRules) {
  return chromium.launch({
    executablePath,
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--host-resolver-rules=${resolverRules}`],
  });
}

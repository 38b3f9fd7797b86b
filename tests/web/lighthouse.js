// Rates the browser edition with Lighthouse on the phone profile of the browser test (390 x 844
// CSS pixels at three device pixels each, touch), with Lighthouse's own throttling of a phone:
// a four times slower processor and a slow mobile network, simulated. Each category is rated
// three times and the median is held to its goal.
//   node lighthouse.js SITE_DIR
'use strict';

const path = require('path');
const {execFileSync, spawn} = require('child_process');

const siteDir = process.argv[2];
if (!siteDir) {
  console.error('usage: node lighthouse.js SITE_DIR');
  process.exit(2);
}
const GOALS = {performance: 90, accessibility: 95, 'best-practices': 100};
const RUNS = 3;

function serve() {
  const server = spawn(process.env.PYTHON || 'python3',
                       [path.join(__dirname, '../../scripts/web-serve'), siteDir, '0']);
  return new Promise((resolve, reject) => {
    server.stdout.once('data', d => resolve({url: d.toString().trim(), server}));
    server.once('exit', code => reject(new Error('web-serve ended with ' + code)));
  });
}

function chromePath() {
  if (process.env.CHROME_PATH) return process.env.CHROME_PATH;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
}

const config = {
  extends: 'lighthouse:default',
  settings: {
    onlyCategories: Object.keys(GOALS),
    formFactor: 'mobile',
    screenEmulation: {mobile: true, width: 390, height: 844, deviceScaleFactor: 3, disabled: false},
    throttlingMethod: 'simulate',
  },
};

function median(values) {
  const s = values.slice().sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function main() {
  const {default: lighthouse} = await import('lighthouse');
  const chromeLauncher = await import('chrome-launcher');
  const {url, server} = await serve();
  const flags = ['--headless', '--disable-gpu', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const scores = {};
  let failed = 0;
  try {
    for (let run = 0; run < RUNS; ++run) {
      const chrome = await chromeLauncher.launch({chromePath: chromePath(), chromeFlags: flags});
      try {
        const result = await lighthouse(url + '?seed=5', {port: chrome.port, logLevel: 'error'}, config);
        const lhr = result.lhr;
        for (const id of Object.keys(GOALS)) {
          (scores[id] = scores[id] || []).push(Math.round(lhr.categories[id].score * 100));
        }
        const m = lhr.audits;
        console.log('     run ' + (run + 1) + ': ' + Object.keys(GOALS).map(id => id + ' ' +
          scores[id][run]).join(', ') + '; FCP ' + m['first-contentful-paint'].displayValue +
          ', LCP ' + m['largest-contentful-paint'].displayValue + ', TBT ' +
          m['total-blocking-time'].displayValue + ', CLS ' + m['cumulative-layout-shift'].displayValue +
          ', SI ' + m['speed-index'].displayValue);
        const lcp = m['largest-contentful-paint-element'];
        const item = lcp && lcp.details && lcp.details.items && lcp.details.items[0];
        const node = item && (item.node || (item.items && item.items[0] && item.items[0].node));
        if (node) console.log('       the largest paint: ' + node.snippet);
        // What lost points, to act on.
        for (const id of Object.keys(GOALS)) {
          for (const ref of lhr.categories[id].auditRefs) {
            const a = m[ref.id];
            if (ref.weight > 0 && a.score !== null && a.score < 1)
              console.log('       ' + id + ': ' + a.id + ' ' + a.score + (a.displayValue ? ' (' + a.displayValue + ')' : ''));
          }
        }
      } finally {
        await chrome.kill();
      }
    }
  } finally {
    server.kill();
  }
  for (const id of Object.keys(GOALS)) {
    const m = median(scores[id]);
    const ok = m >= GOALS[id];
    if (!ok) failed += 1;
    console.log((ok ? 'ok   ' : 'FAIL ') + 'Lighthouse ' + id + ' ' + m + ' (runs ' + scores[id].join(', ') +
                '; goal ' + GOALS[id] + ')');
  }
  process.exit(failed ? 1 : 0);
}

main().catch(e => {
  console.error(e);
  process.exit(1);
});

// The published site in a real browser: headless Chromium opens index.htm
// from a scripted run's output folder, submits every site's form to a
// loopback server, and reads the summary from navi.htm. Then the IndexNow
// catalogue, its host replaced by the loopback server. Chromium resolves no
// other host name: nothing here reaches the network.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { findChromium, launchChromium } from './chromium.mjs';

const [hostProgram, plugin, templates, indexNowCatalogue] = process.argv.slice(2);

// Records each form submission: method, path, the fields in order; answers
// with a numbered page. The banner is served and not recorded.
function startServer() {
  const received = [];
  const server = http.createServer((request, response) => {
    if (request.url === '/banner.gif') {
      response.writeHead(200, { 'Content-Type': 'image/gif' });
      response.end(fs.readFileSync(path.join(templates, 'regist.gif')));
      return;
    }
    let body = '';
    request.setEncoding('utf8');
    request.on('data', (chunk) => (body += chunk));
    request.on('end', () => {
      const url = new URL(request.url, 'http://127.0.0.1');
      const fields = [...new URLSearchParams(request.method === 'POST' ? body : url.search)];
      received.push({ method: request.method, path: url.pathname, query: url.search, fields });
      response.writeHead(200, { 'Content-Type': 'text/html; charset=UTF-8' });
      response.end(`<html><body><p id="answer">受付番号 ${received.length}</p></body></html>`);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, received })));
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'searchreg-browser-'));
const { server, received } = await startServer();
const base = `http://127.0.0.1:${server.address().port}`;
let browser;
try {
  const templateFolder = path.join(work, 'templates');
  fs.mkdirSync(path.join(templateFolder, 'data'), { recursive: true });
  for (const file of ['index.htm', 'navi.htm', 'regist.gif']) {
    fs.copyFileSync(path.join(templates, file), path.join(templateFolder, file));
  }
  const definitions = {
    'a-post.xml': `<searchregist><name img="${base}/banner.gif" href="${base}/">ポスト検索</name>
      <cgiurl href="${base}/post/add" method="post"/><paramlist>
      <param name="url" value="site_url">URL</param><param name="comment" value="desc">紹介文</param>
      <param name="kind" value="k" type="radio" select="個人:personal,企業:business">種類</param>
      <param name="lang" value="lang" default="ja" hidden="yes">言語</param></paramlist></searchregist>`,
    'b-get.xml': `<searchregist><name>ゲット検索</name><cgiurl href="${base}/get/add" method="get"/><paramlist>
      <param name="comment" value="c">コメント</param><param name="url" value="u">アドレス</param>
      <param name="from" value="src" default="searchreg &amp; co" hidden="true">送信元</param></paramlist></searchregist>`,
    'c-ping.xml': `<searchregist><name>通知</name><cgiurl href="${base}/ping" method="get"/></searchregist>`,
  };
  for (const [file, xml] of Object.entries(definitions)) {
    fs.writeFileSync(path.join(templateFolder, 'data', file), `<?xml version="1.0" encoding="UTF-8"?>${xml}`);
  }
  const comment = `日本語の紹介 " < > & ' です`;
  const script = `select 0\ntype https://www.example.org/?a=1&b=2\nselect 1\ntype ${comment}\nselect 2\nclick 24023\nclick 1\n`;
  const output = path.join(work, 'out');
  const publish = (folder, out, input) => {
    const printed = execFileSync(hostProgram, ['--plugin', plugin, '--template', folder, '--output', out,
      '--registry', path.join(work, 'registry.sqlite3'), '--ui', 'script', '--open-with', ''], { input }).toString();
    assert.match(printed, /^end\t1\nopen: .*index\.htm\n$/);
  };
  publish(templateFolder, output, script);

  const executablePath = findChromium();
  if (executablePath === null) {
    console.log('SKIPPED: no Chromium on this machine (scripts/install-deps.sh installs Debian\'s chromium)');
    process.exitCode = 77;
  } else {
    // The forms go to the loopback server, the one host name left to resolve.
    browser = await launchChromium(executablePath, 'MAP * ~NOTFOUND, EXCLUDE 127.0.0.1');
    const page = await browser.newPage();
    // A loaded machine can take seconds to load a page: a minute passes before the test gives up.
    page.setDefaultTimeout(60000);
    await page.goto(`file://${path.join(output, 'index.htm')}`);
    const frame = async (name) => {
      for (const deadline = Date.now() + 60000; Date.now() < deadline;) {
        const found = page.frame({ name });
        if (found) return found;
        await page.waitForTimeout(50);
      }
      throw new Error(`no frame named ${name}`);
    };
    const regist = await frame('regist');
    await regist.waitForSelector('form');

    const expected = [
      { method: 'POST', path: '/post/add', fields: [['x'], ['y'], ['site_url', 'https://www.example.org/?a=1&b=2'],
        ['desc', comment], ['k', 'business'], ['lang', 'ja']] },
      { method: 'GET', path: '/get/add', fields: [['x'], ['y'], ['c', comment], ['u', 'https://www.example.org/?a=1&b=2'],
        ['src', 'searchreg & co']] },
      { method: 'GET', path: '/ping', fields: [['x'], ['y']] },
    ];
    const forms = await regist.locator('form').count();
    assert.equal(forms, expected.length);
    for (let i = 0; i < forms; i++) {
      await regist.locator('form').nth(i).locator('input[type=image]').click();
      const result = await frame('result');
      await result.waitForFunction((n) => document.querySelector('#answer')?.textContent === `受付番号 ${n}`, i + 1);
      const got = received[i];
      assert.equal(got.method, expected[i].method);
      assert.equal(got.path, expected[i].path);
      assert.deepEqual(got.fields.map(([name]) => name), expected[i].fields.map(([name]) => name));
      for (const [index, [name, value]] of expected[i].fields.entries()) {
        if (value !== undefined) assert.equal(got.fields[index][1], value, `${expected[i].path} ${name}`);
      }
      console.log(`submitted ${expected[i].method} ${expected[i].path}: ok`);
    }

    const navi = await frame('navi');
    const summary = await navi.$$eval('table tr', (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
    // One row per dialog row: the second site's fields share the first site's names.
    assert.deepEqual(summary, [['URL', 'https://www.example.org/?a=1&b=2'], ['紹介文', comment], ['種類', '企業']]);
    console.log('summary in navi.htm: ok');

    // IndexNow: one GET carrying the URL and the key as entered, form-encoded.
    const indexNowFolder = path.join(work, 'indexnow');
    fs.cpSync(indexNowCatalogue, indexNowFolder, { recursive: true });
    const definition = path.join(indexNowFolder, 'data', 'indexnow.xml');
    const original = fs.readFileSync(definition, 'utf8');
    assert.match(original, /href="https:\/\/api\.indexnow\.org\/indexnow" method="get"/);
    fs.writeFileSync(definition, original.replaceAll('https://api.indexnow.org', base));
    const siteUrl = 'https://www.example.org/新着/a b?x=1&y=2#top';
    const key = 'a1b2-C3D4-e5f6-0789';
    const indexNowOutput = path.join(work, 'indexnow-out');
    publish(indexNowFolder, indexNowOutput, `select 0\ntype ${siteUrl}\nselect 1\ntype ${key}\nclick 1\n`);
    await page.goto(`file://${path.join(indexNowOutput, 'index.htm')}`);
    const indexNowForms = (await frame('regist')).locator('form');
    await indexNowForms.first().waitFor();
    assert.equal(await indexNowForms.count(), 1);
    await indexNowForms.first().locator('input[type=image]').click();
    await (await frame('result')).waitForFunction(() => document.querySelector('#answer')?.textContent === '受付番号 4');
    const submission = received[3];
    assert.equal(submission.method, 'GET');
    assert.equal(submission.path, '/indexnow');
    // The image button adds where it was clicked; then exactly the two fields.
    const [[, x], [, y]] = submission.fields;
    assert.match(`${x},${y}`, /^\d+,\d+$/);
    assert.equal(submission.query, `?${new URLSearchParams([['x', x], ['y', y], ['url', siteUrl], ['key', key]])}`);
    assert.equal(received.length, 4);
    console.log(`submitted GET /indexnow${submission.query}: ok`);
    console.log('5 passed, 0 failed');
  }
} finally {
  await browser?.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}

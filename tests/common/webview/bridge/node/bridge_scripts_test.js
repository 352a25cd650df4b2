'use strict';
// Runs the bridge's page scripts in a real script engine. The stub and the
// settling scripts come from the native bridge in bridge_page_host, which also
// receives every message the page posts through window.external.invoke.
// Usage: node bridge_scripts_test.js PROGRAM [ARGS...]
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const readline = require('node:readline');
const vm = require('node:vm');

const kAnswerTimeoutMs = 60000;
const kParseError = 'Failed to parse binding result as JSON';

class Host {
  constructor(argv) {
    this.child = spawn(argv[0], argv.slice(1), { stdio: ['pipe', 'pipe', 'inherit'] });
    this.waiting = [];
    readline.createInterface({ input: this.child.stdout }).on('line', (line) => {
      line = line.trim();
      if (!line.startsWith('{')) return;
      const w = this.waiting.shift();
      if (w) w.resolve(JSON.parse(line));
    });
    this.exited = new Promise((resolve) => this.child.on('exit', (code) => {
      for (const w of this.waiting.splice(0)) w.reject(new Error(`page host exited with ${code}`));
      resolve(code);
    }));
  }

  send(command) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('no answer to ' + JSON.stringify(command))), kAnswerTimeoutMs);
      this.waiting.push({
        resolve: (v) => { clearTimeout(timer); resolve(v); },
        reject: (e) => { clearTimeout(timer); reject(e); },
      });
      this.child.stdin.write(JSON.stringify(command) + '\n');
    });
  }

  async close() {
    this.child.stdin.end('["quit"]\n');
    const timer = setTimeout(() => this.child.kill(), kAnswerTimeoutMs);
    const code = await this.exited;
    clearTimeout(timer);
    return code;
  }
}

// One document: its global object is its window, and window.external.invoke
// posts to the engine as the start-up script arranges.
class Page {
  constructor(host, initScripts) {
    this.host = host;
    this.posted = [];
    const global = { external: { invoke: (s) => this.posted.push(s) } };
    global.window = global;
    this.context = vm.createContext(global);
    for (const s of initScripts) this.run(s);
  }

  run(script) { return vm.runInContext(script, this.context); }

  call(expression) { return watch(this.run(expression)); }

  // Hands each posted message to the native side and runs the scripts it
  // answers with, as the web-message event and the dispatch queue do.
  async deliver() {
    const replies = [];
    while (this.posted.length) {
      const reply = await this.host.send(['message', this.posted.shift()]);
      for (const s of reply.eval) this.run(s);
      replies.push(reply);
    }
    return replies;
  }
}

// Values of the page's realm, compared as plain data.
const plain = (v) => (v === undefined ? undefined : JSON.parse(JSON.stringify(v)));

// Follows a page promise from the moment it exists, so a rejection is never unhandled.
function watch(promise) {
  const state = { pending: true };
  Promise.resolve(promise).then(
    (v) => Object.assign(state, { pending: false, fulfilled: v }),
    (e) => Object.assign(state, { pending: false, rejected: e }));
  return state;
}

// The page's reactions have run once the microtask queue is empty.
async function outcome(state) {
  await new Promise((resolve) => setImmediate(resolve));
  return state;
}

async function expectFulfilled(promise, value) {
  const o = await outcome(promise);
  assert.ok(!o.pending, 'expected settled, still pending');
  assert.ok('fulfilled' in o, 'expected fulfilled, got ' + String(o.rejected));
  assert.deepEqual(plain(o.fulfilled), value);
}

async function expectRejected(promise, reason) {
  const o = await outcome(promise);
  assert.ok(!o.pending, 'expected settled, still pending');
  assert.ok('rejected' in o, 'expected rejected, got ' + JSON.stringify(plain(o.fulfilled)));
  assert.deepEqual(plain(o.rejected), reason);
}

async function expectParseError(page, promise) {
  const o = await outcome(promise);
  assert.ok(!o.pending, 'expected settled, still pending');
  assert.ok('rejected' in o, 'expected rejected, got ' + JSON.stringify(plain(o.fulfilled)));
  assert.ok(o.rejected instanceof page.run('Error'), 'rejected with an Error');
  assert.equal(o.rejected.message, kParseError);
}

async function main(host) {
  const inits = [];
  const page = new Page(host, []);
  const act = async (command) => {
    const reply = await host.send(command);
    inits.push(...reply.init);
    for (const s of reply.eval) page.run(s);
    return reply;
  };
  const step = (name) => console.log('ok - ' + name);

  await act(['bind', 'app', 'hello']);
  await act(['bind', '', 'hello']);
  assert.equal(typeof page.context.app.hello, 'function');
  assert.equal(typeof page.context.hello, 'function');
  step('stubs define window.app.hello and window.hello');

  let p = page.call(`app.hello(0, '{"a":[1,"x"]}')`);
  assert.deepEqual(JSON.parse(page.posted[0]), { id: 1, method: 'app.hello', params: [0, '{"a":[1,"x"]}'] });
  let replies = await page.deliver();
  assert.deepEqual(replies[0].calls, [{ id: '1', params: '[0,"{\\"a\\":[1,\\"x\\"]}"]' }]);
  await expectFulfilled(p, { a: [1, 'x'] });
  step('status 0 resolves with the parsed result');

  p = page.call(`app.hello(-1, '"boom"')`);
  const q = page.call(`hello(3, '{"code":5}')`);
  assert.equal(JSON.parse(page.posted[1]).method, '.hello');
  await page.deliver();
  await expectRejected(p, 'boom');
  await expectRejected(q, { code: 5 });
  step('another status rejects with the parsed result');

  p = page.call(`app.hello(0, 'not json')`);
  const r = page.call(`app.hello(1, '{')`);
  await page.deliver();
  await expectParseError(page, p);
  await expectParseError(page, r);
  step('a result that is not JSON rejects with the parse error');

  p = page.call(`app.hello(0, '')`);
  const s = page.call(`app.hello(2, '')`);
  await page.deliver();
  await expectFulfilled(p, undefined);
  await expectRejected(s, undefined);
  step('an empty result settles with undefined');

  const unanswered = page.call('app.hello()');
  const unansweredId = JSON.parse(page.posted[0]).id;
  const answered = page.call(`app.hello(0, '2')`);
  await page.deliver();
  assert.ok((await outcome(unanswered)).pending, 'an unanswered call stays pending');
  await expectFulfilled(answered, 2);
  await act(['resolve', String(unansweredId), 0, '"late"']);
  await expectFulfilled(unanswered, 'late');
  step('calls settle by their own number, in any order');

  replies = await host.send(['message', JSON.stringify({ id: 99, method: 'app.nope', params: [0, '1'] })]);
  assert.deepEqual(replies.calls, []);
  assert.deepEqual(replies.eval, []);
  step('an unknown method calls nothing and settles nothing');

  const hostile = [
    ["q'b\"r\\", 'f\'n"\n</script>'],
    ['"]; window.pwned = 1; //', "'); window.pwned = 2; ('"],
    ['', "'; window.pwned = 3; '"],
    ['line\u2028sep', 'para\u2029sep&<b>'],
  ];
  for (const [bridge, name] of hostile) {
    await act(['bind', bridge, name]);
    assert.equal(page.context.pwned, undefined);
    const target = bridge === '' ? page.context : page.context[bridge];
    assert.equal(typeof target[name], 'function', 'bound under its exact names');
    const call = watch(target[name](0, '"ok"'));
    assert.equal(JSON.parse(page.posted[0]).method, bridge + '.' + name);
    replies = await page.deliver();
    assert.equal(replies[0].calls.length, 1, 'the native side finds the binding by its exact key');
    await expectFulfilled(call, 'ok');
  }
  const evilId = 'x"]; window.pwned = 4; //\n';
  const evil = page.call(`new Promise((res, rej) => { window._rpc[${JSON.stringify(evilId)}] = {resolve: res, reject: rej}; })`);
  await act(['resolve', evilId, 0, '"safe"']);
  await expectFulfilled(evil, 'safe');
  assert.equal(page.context.pwned, undefined);
  step('names and call ids with quotes stay harmless');

  assert.deepEqual(Object.keys(page.context._rpc), ['nextSeq']);
  step('settled calls leave the pending table');

  await act(['unbind', 'app', 'hello']);
  assert.equal(page.context.app.hello, undefined);
  assert.equal(typeof page.context.app, 'object');
  assert.equal(typeof page.context.hello, 'function');
  const next = new Page(host, inits);
  assert.equal(next.context.app.hello, undefined);
  assert.equal(typeof next.context.hello, 'function');
  assert.equal(next.context.pwned, undefined);
  const again = next.call(`hello(0, '"again"')`);
  assert.equal(JSON.parse(next.posted[0]).id, 1);
  await next.deliver();
  await expectFulfilled(again, 'again');
  step('a later document gets the stubs and the removal');
}

(async () => {
  const argv = process.argv.slice(2);
  if (argv.length === 0) {
    console.error('usage: node bridge_scripts_test.js PROGRAM [ARGS...]');
    process.exit(2);
  }
  const host = new Host(argv);
  try {
    await main(host);
  } catch (e) {
    console.error('FAILED: ' + (e && e.stack ? e.stack : e));
    host.child.kill();
    process.exit(1);
  }
  const code = await host.close();
  if (code !== 0) {
    console.error('page host exited with ' + code);
    process.exit(1);
  }
  console.log('all page-script checks passed');
})();

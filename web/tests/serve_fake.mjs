// The page with the stand-in module, served on localhost for working on the page before the binding:
// node web/tests/serve_fake.mjs [PORT]     (the example, DEMO.RCP, converts; BIG.RCP shows 36 tracks)
import { stageWithFakeModule } from './stage.mjs';
import { serve } from '../serve.mjs';

const staged = await stageWithFakeModule();
const server = await serve(staged.dir, Number(process.argv[2] ?? 0));
console.log(`serving the page with the stand-in module on ${server.url} (Ctrl-C stops)`);
const stop = async () => {
  await server.close();
  await staged.remove();
  process.exit(0);
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
